/*
 * Drives the converter and system dialogs from end to end without a user. Each test puts its whole
 * series of answers into the key buffer first, calls the dialog, which reads them in order, and
 * then checks the system record. A key the dialog should not take is looked for in the buffer
 * afterwards. The answers must therefore match the order of the questions exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loopsim/controller.h"
#include "loopsim/converter_dialog.h"
#include "loopsim/menus.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/text.h"

namespace loopsim {
namespace {

// The keys that a dialog reads, in the BIOS buffer before it starts.
void typeKeys(const std::string& keys) {
  pc::clearKeyBuffer();
  for (char key : keys) ASSERT_TRUE(pc::pushKey(pc::charKey(static_cast<std::uint8_t>(key))));
}

std::string screenRow(int row) {
  std::string text;
  // Columns count from 1, and the cells hold code page 865 bytes, so a Danish text must be
  // converted before it is compared.
  for (int column = 1; column <= pc::textColumns; ++column) text += static_cast<char>(pc::readCell(column, row).ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::textMode();
    s = std::make_unique<LoopSystem>();
    startConverters(*s);
  }
  std::unique_ptr<LoopSystem> s;
};

TEST_F(Dialogs, PositiveDaConverterWithTypedRange) {
  // M opens the entry of the range, Enter ends it, and the 8 answers the question about
  // resolution.
  typeKeys("M10\r8");
  daDialog(*s, true);
  EXPECT_EQ(s->daType, 'A');
  EXPECT_EQ(s->daMax, 10);
  EXPECT_EQ(s->daMin, 0);
  EXPECT_EQ(s->daConverter.bits(), 8);
  s->M = -3;
  daStage(*s);
  EXPECT_EQ(s->M, 0);
  s->M = 5;
  daStage(*s);
  // 5 lies at 127.5 of the 255 steps, and the half is rounded up to 128.
  EXPECT_NEAR(s->M, 10 * 128.0 / 255, 1e-12);
}

TEST_F(Dialogs, IntervalEntryRefusesWhatIsNoNumberAndKeepsFiveCharacters) {
  typeKeys("M-x1.2345678\r\x1b");  // "-" and "x" do not read as numbers; Esc keeps the resolution
  daDialog(*s, false);
  // The text is kept to "1.234", so each further digit replaces the last one.
  EXPECT_DOUBLE_EQ(s->daMax, 1.2348);
  EXPECT_DOUBLE_EQ(s->daMin, -1.2348);
  EXPECT_EQ(s->daConverter.bits(), 5);
}

TEST_F(Dialogs, EscapedIntervalIsNotStoredAndTooSmallRangesBecomeTwo) {
  s->daMax = 3;
  // The literal is split because a hex escape takes in every hex digit after it: "\x1ba" would be
  // one character. Esc ends the dialog as a whole, so the a stays in the buffer.
  typeKeys("M7\x1b" "a");
  daDialog(*s, false);
  EXPECT_EQ(s->daMax, 3);
  EXPECT_EQ(s->daConverter.bits(), 5);  // the key after Esc is not read by the dialog
  EXPECT_EQ(pc::readKey(), 'a');
  typeKeys("M0\rc");
  daDialog(*s, false);
  EXPECT_EQ(s->daMax, 2);
  EXPECT_EQ(s->daConverter.bits(), 24);
}

TEST_F(Dialogs, AdConverterRangeAndResolution) {
  typeKeys("M4\rt");
  adDialog(*s);
  EXPECT_EQ(s->adType, 'D');
  EXPECT_EQ(s->adMax, 4);
  EXPECT_EQ(s->adMin, -4);
  EXPECT_EQ(s->adConverter.bits(), 1.5);
  typeKeys("M0\r\x1b");
  adDialog(*s);
  EXPECT_EQ(s->adMax, 2);
  EXPECT_EQ(s->adMin, -2);
}

TEST_F(Dialogs, ProcessMenuTakesTheUnlistedSpecialProcess) {
  // The x is passed over, S is taken though the menu does not list it, and the small i is stored
  // as I.
  typeKeys("xSin");
  chooseSystem(*s);
  EXPECT_EQ(s->processType, 'S');
  EXPECT_EQ(s->controllerType, 'I');
  EXPECT_EQ(s->samples, 50);
}

TEST_F(Dialogs, QuitFromEachQuestion) {
  // One way out for each question in turn: q at the first, Q at the second, Ctrl-C at the third.
  for (const char* keys : {"q", "0Q", "0i\x03"}) {
    typeKeys(keys);
    // Set to another value first, so that the blank can only come from this quit.
    s->processType = '1';
    chooseSystem(*s);
    EXPECT_EQ(s->processType, ' ') << keys;
  }
}

TEST_F(Dialogs, BallAsksForARodLengthAboveZero) {
  // 0, -5 and abc are each refused and the question stays; 30 is the first answer accepted. The
  // process letter keeps its case, unlike the controller letter.
  typeKeys("gRn0\r-5\rabc\r30\r");
  chooseSystem(*s);
  EXPECT_EQ(s->processType, 'g');
  EXPECT_EQ(s->controllerType, 'R');
  EXPECT_EQ(s->Kproces, 30);
  EXPECT_EQ(s->Styrke, 15);
  EXPECT_EQ(s->Tentered, 0.002);
  EXPECT_EQ(screenRow(7), pc::toCp865("Indtast gardinstangslængde:"));
}

}  // namespace
}  // namespace loopsim
