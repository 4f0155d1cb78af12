/*
 * Checks a block that gives back its input a whole number of steps later, and what it does when
 * the delay is out of range. init turns the delay and the step time into a step count; each step
 * call then takes one input and returns an older one. A refused delay leaves the block passing its
 * input straight through and, in text mode only, puts a message on the screen, which the tests
 * read back from the emulated video cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/dead_time.h"
#include "pc/cp865.h"
#include "pc/text.h"
#include "pc/video.h"

namespace blocks {
namespace {

// The block keeps its state between calls, so a second run goes on from the inputs of the first.
std::vector<Real> run(DeadTimeBlock& block, const std::vector<Real>& inputs) {
  std::vector<Real> outputs;
  for (Real x : inputs) outputs.push_back(block.step(x));
  return outputs;
}

std::string textRow(int row) {
  std::string text;
  for (int column = 0; column < pc::textColumns; ++column) text += static_cast<char>(pc::cellAt(pc::video(), column, row).ch);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class DeadTimeTest : public testing::Test {
 protected:
  void SetUp() override { pc::setVideoMode(pc::VideoMode::Text80x25); }
};

TEST_F(DeadTimeTest, DelaysByRoundedSteps) {
  DeadTimeBlock block;
  block.init(0.3, 0.1);
  // 0.3 / 0.1 in doubles falls just below 3, so cutting off instead of rounding would give 2.
  EXPECT_EQ(block.N, 3);
  EXPECT_EQ(run(block, {1, 2, 3, 4, 5, 6}), (std::vector<Real>{0, 0, 0, 1, 2, 3}));
  EXPECT_FALSE(block.refusedDelay);
  EXPECT_EQ(textRow(0), "");
}

TEST_F(DeadTimeTest, ZeroDelayPassesInputThrough) {
  DeadTimeBlock block;
  // 0.04 / 0.1 is 0.4 of a step, which rounds to 0.
  block.init(0.04, 0.1);
  EXPECT_EQ(run(block, {7, -1, 2}), (std::vector<Real>{7, -1, 2}));
}

TEST_F(DeadTimeTest, LongestDelayIsAccepted) {
  DeadTimeBlock block;
  block.init(64, 0.1);
  ASSERT_EQ(block.N, 640);
  // One input more than the delay: the 5 put in at index 0 comes out at index 640, and index 639
  // is the last output before it.
  std::vector<Real> inputs(641, 0);
  inputs[0] = 5;
  std::vector<Real> outputs = run(block, inputs);
  EXPECT_EQ(outputs[639], 0);
  EXPECT_EQ(outputs[640], 5);
}

TEST_F(DeadTimeTest, InitClearsOldInputs) {
  DeadTimeBlock block;
  block.init(0.2, 0.1);
  run(block, {9, 9, 9});
  // With inputs left over from the first run, 9 would come out here instead of the two zeros.
  block.init(0.2, 0.1);
  EXPECT_EQ(run(block, {1, 1, 1}), (std::vector<Real>{0, 0, 1}));
}

TEST_F(DeadTimeTest, RefusesOutOfRangeDelayOnTextScreen) {
  struct Case {
    Real Td;
    std::int64_t steps;
  };
  for (Case c : {Case{65, 650}, Case{-0.1, -1}}) {
    pc::setVideoMode(pc::VideoMode::Text80x25);
    DeadTimeBlock block;
    block.init(c.Td, 0.1);
    EXPECT_EQ(block.N, 0);
    EXPECT_EQ(block.refusedDelay, c.steps);
    EXPECT_EQ(textRow(0), pc::toCp865("Dødtid ikke tilladt (") + std::to_string(c.steps) + ")");
    EXPECT_EQ(pc::whereY(), 2) << "the line ends";
    EXPECT_EQ(run(block, {4, 5}), (std::vector<Real>{4, 5}));
  }
}

TEST_F(DeadTimeTest, RefusalLeavesGraphicsScreenToOwner) {
  pc::setVideoMode(pc::VideoMode::Vga640x480);
  // The pixels are copied before init, so that drawing of any kind by the refusal shows up as a
  // difference.
  std::vector<std::uint8_t> before = pc::video().pixels;
  DeadTimeBlock block;
  block.init(7, 0.01);
  EXPECT_EQ(block.refusedDelay, 700);
  EXPECT_EQ(block.N, 0);
  EXPECT_EQ(pc::video().pixels, before);
  EXPECT_TRUE(pc::video().drawnTexts.empty());
  EXPECT_EQ(deadTimeRefusal(700), pc::toCp865("Dødtid ikke tilladt (700)"));
}

}  // namespace
}  // namespace blocks
