/*
 * Types answers at the parameter dialog and checks the parameters it leaves and the rows it
 * writes. The keys reach the dialog through a presenter that throws KeysUsedUp when the dialog
 * waits and none are left, so a test expecting that exception proves that a prompt is still open.
 * Within a test p keeps its values, and a second answer starts from what the first one left.
 */
#include "measim/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/cp865.h"
#include "pc/text.h"
#include "typed_keys.h"

namespace measim {
namespace {

// Trailing blanks are cut, so an empty row reads as an empty text and expected rows need no
// padding.
std::string screenRow(int row) {
  std::string bytes;
  for (int column = 1; column <= pc::textColumns; ++column) bytes += static_cast<char>(pc::readCell(column, row).ch);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return pc::fromCp865(bytes);
}

// One Enter for each of the eight prompts.
const std::string eightEnters(8, '\r');

class Dialog : public TypedKeysTest {
 protected:
  Parameters p;
  DialogEnd answer(const std::string& keys) {
    typeKeys(keys);
    return askParameters(p);
  }
};

TEST_F(Dialog, EnterEverywhereKeepsTheDefaultsAndClampsTheStep) {
  ASSERT_EQ(answer(eightEnters), DialogEnd::Accepted);
  EXPECT_EQ(p.resolution, 32);
  EXPECT_EQ(p.rampLength, 10);
  // The dialog asks for the run length but stores the ramp, two thirds of it: 15 samples are a
  // ramp of 10.
  EXPECT_EQ(runLength(p.rampLength), 15);
  // The start value 50 is clamped to half the ramp, 10 / 2 = 5.
  EXPECT_EQ(p.stepSamples, 5);
  EXPECT_EQ(p.type2Window, 32);
  // The proposed unit is period times top level, 0.01 * 31.
  EXPECT_DOUBLE_EQ(p.type2Unit, 0.31);
  EXPECT_DOUBLE_EQ(p.type1Unit, 0.31) << "the type 1 unit takes the type 2 unit";
  EXPECT_EQ(p.maxLevel, 31);
}

TEST_F(Dialog, ScreenShowsHeadPromptsAndDefaults) {
  ASSERT_EQ(answer(eightEnters), DialogEnd::Accepted);
  EXPECT_EQ(screenRow(1), " Simulering af målemetoder" + std::string(39, ' ') + "labkit measim") << "78 wide";
  EXPECT_EQ(screenRow(2), " Hastighedmåling med optiske skiver");
  EXPECT_EQ(screenRow(6), "Tast 0 for stop");
  const char* rows[] = {
      "Indtast anvendt opløsning (2-potens)                  32 :",
      "Indtast  antal samplinger                      15.000000 :",
      "",
      "Indtast  antal trin mellem niveauskift                50 :",
      "",
      "Indtast opløsning på måletype 2 (2-potens)            32 :",
      "Indtast målesamplingstid på måletype 2          0.010000 :",
      "Indtast måleenhed på måletype 2                 0.310000 :",
      "",
      "Indtast tidsopløsning på måletype 1             0.000200 :",
      "Indtast måleenhed på måletype 1                  0.31000 :",
  };
  // The prompts take rows 9 to 19, with gaps at 11, 13 and 17. The step is still shown as 50
  // because clamping comes after its answer.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(screenRow(9 + i), rows[i]) << "row " << 9 + i;
  EXPECT_EQ(pc::whereY(), 22) << "two empty rows after the last prompt";
}

TEST_F(Dialog, NewValuesAreTakenAndBecomeTheNextDefaults) {
  ASSERT_EQ(answer("64\r30\r4\r16\r0.02\r0.5\r0.001\r0.25\r"), DialogEnd::Accepted);
  EXPECT_EQ(p.resolution, 64);
  EXPECT_EQ(p.rampLength, 20);
  // 4 is below half the ramp of 20, so it is not clamped.
  EXPECT_EQ(p.stepSamples, 4);
  EXPECT_EQ(p.type2Window, 16);
  EXPECT_DOUBLE_EQ(p.type2Period, 0.02);
  EXPECT_DOUBLE_EQ(p.type2Unit, 0.5);
  EXPECT_DOUBLE_EQ(p.type1Tick, 0.001);
  EXPECT_DOUBLE_EQ(p.type1Unit, 0.25);
  EXPECT_EQ(p.maxLevel, 63);
  ASSERT_EQ(answer(eightEnters), DialogEnd::Accepted);
  EXPECT_EQ(screenRow(10), "Indtast  antal samplinger                      30.000000 :");
  // The type 2 unit is proposed anew from the period and the range as it stood.
  EXPECT_DOUBLE_EQ(p.type2Unit, 0.02 * 63);
  EXPECT_DOUBLE_EQ(p.type1Unit, 0.02 * 63);
}

TEST_F(Dialog, AnswersThatDoNotConvertKeepTheValue) {
  ASSERT_EQ(answer(" \r   \r1x\r4.5\r12 \r\r\r\r"), DialogEnd::Accepted);
  EXPECT_EQ(p.resolution, 32);
  EXPECT_EQ(p.rampLength, 10);
  // 1x is refused as a number, so the step keeps its 50 and is then clamped to 5.
  EXPECT_EQ(p.stepSamples, 5);
  EXPECT_EQ(p.type2Window, 32) << "a trailing blank spoils the number";
  ASSERT_EQ(answer(" 7\r-3\r\r\r\r\r\r\r"), DialogEnd::Accepted);
  // The prompt names a power of two, but 7 is taken as it is.
  EXPECT_EQ(p.resolution, 7) << "leading blanks are read";
  // -3 leaves the old value and the dialog goes on, whereas 6 is read as a number and stops it.
  EXPECT_EQ(p.rampLength, 10) << "a run length below zero is no count";
}

TEST_F(Dialog, RunLengthSevenIsTheShortestAccepted) {
  ASSERT_EQ(answer("\r7\r" + std::string(6, '\r')), DialogEnd::Accepted);
  EXPECT_EQ(p.rampLength, 5);
  EXPECT_EQ(p.stepSamples, 2);
}

// A value failing its test stops at once; the prompts after it are never asked.
TEST_F(Dialog, FailedTestStopsTheDialog) {
  // lastRow is the row of the prompt that gets the failing answer; the Enters before it accept the
  // earlier defaults.
  struct Case {
    const char* keys;
    int lastRow;
  } cases[] = {
      {"0\r", 9},
      {"\r6\r", 10},
      {"\r\r0\r", 12},
      {"\r\r\r0\r", 14},
      {"\r\r\r\r1e-19\r", 15},
      {"\r\r\r\r\r0\r", 16},
      {"\r\r\r\r\r\r-1\r", 18},
      {"\r\r\r\r\r\r\r0\r", 19},
  };
  for (const Case& c : cases) {
    // A clear screen and fresh defaults keep the rows and values of one case out of the next.
    pc::textMode();
    p = Parameters{};
    EXPECT_EQ(answer(c.keys), DialogEnd::Stop) << c.keys;
    EXPECT_NE(screenRow(c.lastRow), "") << c.keys;
    EXPECT_EQ(screenRow(c.lastRow + 1), "") << c.keys;
    // Two rows are checked because a gap may come first: after row 10 the next prompt would stand
    // on row 12, not 11.
    EXPECT_EQ(screenRow(c.lastRow + 2), "") << c.keys;
  }
}

TEST_F(Dialog, ValuesTheTablesCannotHoldAreAskedAgainWithAMessage) {
  // 641 and 5000 are refused and the answers after them, 639 and 4096, go to the same prompts.
  // That makes ten answers for eight prompts.
  ASSERT_EQ(answer("\r641\r639\r\r5000\r4096\r\r\r\r\r"), DialogEnd::Accepted);
  EXPECT_EQ(p.rampLength, 426);
  EXPECT_EQ(runLength(p.rampLength), 639);
  EXPECT_EQ(p.type2Window, 4096);
  EXPECT_EQ(screenRow(10), "Indtast  antal samplinger                      15.000000 : 639")
      << "asked again on its row";
  EXPECT_EQ(screenRow(23), "") << "the message goes once the value fits";

  pc::textMode();
  EXPECT_THROW(answer("\r640\r"), KeysUsedUp);
  EXPECT_EQ(screenRow(23), "For mange samplinger - højst 639");
  // The refused 640 is wiped from the row, and the default is the 639 accepted earlier in this
  // test.
  EXPECT_EQ(screenRow(10), "Indtast  antal samplinger                     639.000000 :");
  EXPECT_EQ(p.rampLength, 426);
  pc::textMode();
  EXPECT_THROW(answer("\r\r\r4097\r"), KeysUsedUp);
  EXPECT_EQ(screenRow(23), "For stor opløsning - højst 4096");
}

TEST_F(Dialog, PeriodsAndPitchesTooFineForOnePassAreAskedAgain) {
  // 15 samples of 1e-7 would be 150 million measuring periods.
  EXPECT_THROW(answer("\r\r\r\r1e-7\r"), KeysUsedUp);
  EXPECT_EQ(screenRow(23), "For lille værdi - højst 10000000 målinger pr. gennemløb");
  // A refused value is not stored, so the period is still the default when the exception leaves
  // the dialog.
  EXPECT_DOUBLE_EQ(p.type2Period, 0.01);
  pc::textMode();
  // Five Enters lead to the type 2 unit; the seven further down lead to the type 1 unit.
  EXPECT_THROW(answer("\r\r\r\r\r1e-9\r"), KeysUsedUp);
  EXPECT_NE(screenRow(23), "");
  pc::textMode();
  EXPECT_THROW(answer("\r\r\r\r\r\r\r1e-9\r"), KeysUsedUp);
  EXPECT_NE(screenRow(23), "");
  pc::textMode();
  ASSERT_EQ(answer("\r\r\r\r1e-5\r\r\r\r"), DialogEnd::Accepted) << "1.5 million periods are fine";
}

}  // namespace
}  // namespace measim
