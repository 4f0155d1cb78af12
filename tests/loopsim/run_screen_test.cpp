/*
 * Runs the automatic window shift on a real graphics screen and checks its two ways to stop: a
 * waiting key, or the upper end of the first sample. SetUp enters graphics and empties the key
 * buffer, so the only key a shift can meet is one the test pushed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "loopsim/run_screen.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"

namespace loopsim {
namespace {

class AutomaticShift : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pc::initGraphics(pc::VideoMode::Vga640x480), pc::GraphResult::Ok);
    pc::clearKeyBuffer();
    s = std::make_unique<LoopSystem>();
    s->processType = '0';
    s->samples = 50;
  }
  void TearDown() override { pc::closeGraphics(); }
  std::unique_ptr<LoopSystem> s;
  GraphSelection selection = initialSelection('0', 'I');
};

TEST_F(AutomaticShift, WaitingKeyStopsAfterOneFrameAndIsHandedBack) {
  s->firstSample = 100;
  pc::pushKey(pc::charKey('x'));
  EXPECT_EQ(shiftAutomatically(*s, selection), RunKey{'x'});
  // One frame moves the window by half its 50 samples: 100 + 25 = 125.
  EXPECT_EQ(s->firstSample, 125);
  EXPECT_EQ(s->graphs[graphC].last + 1, 50);
  EXPECT_TRUE(pc::keyBufferEmpty());
}

TEST_F(AutomaticShift, StopsAtTheLastFirstSample) {
  s->firstSample = 9990;
  EXPECT_EQ(shiftAutomatically(*s, selection), RunKey{'@'});
  // A full step from 9990 would give 10015, so the last step is cut to end at 10000.
  EXPECT_EQ(s->firstSample, 10000);
  EXPECT_EQ(s->n, 10050);
}

}  // namespace
}  // namespace loopsim
