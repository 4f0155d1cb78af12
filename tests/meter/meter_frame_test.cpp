/*
 * Checks how a 14-character meter frame is cut into fields and how the blank frames for each range
 * are built. The parser takes the sign from the third character, the value from the next six and
 * the unit from the four before the closing carriage return. The number comes from sign and value
 * together, through the same leading-number rule that is tested here on its own.
 */
#include "meter/meter_frame.h"

#include <gtest/gtest.h>

namespace meter {
namespace {

struct FrameCase {
  const char* name;
  std::string frame;
  std::string signText;
  std::string valueText;
  std::string unitText;
  double number;
};

class ParseFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ParseFrame, CutsFieldsAndReadsNumber) {
  const FrameCase& c = GetParam();
  // Guards the table itself: a mistyped frame of another length would shift the fields.
  ASSERT_EQ(c.frame.size(), frameLength);
  MeterReading r = parseMeterFrame(c.frame);
  EXPECT_EQ(r.signText, c.signText);
  EXPECT_EQ(r.valueText, c.valueText);
  EXPECT_EQ(r.unitText, c.unitText);
  // The record text joins the fields as shown, so an overload is recorded as " OFL".
  EXPECT_EQ(r.recordText, c.signText + c.valueText);
  EXPECT_DOUBLE_EQ(r.number, c.number);
}

// Byte numbers in the case names count from 1. In "DC 0O.000 V  " the O is byte 5 and makes the
// value OFL with number 0. An O in byte 4 or 7 is left in the value, and the number stops in front
// of it: "1.2O00" reads as 1.2.
INSTANTIATE_TEST_SUITE_P(
    Frames, ParseFrame,
    ::testing::Values(FrameCase{"DcMillivolts", "DC-1.2345mV  \r", "-", "1.2345", "mV  ", -1.2345},
                      FrameCase{"ContinuousNegative", "DC -5.000 V  \r", " ", "-5.000", " V  ", -5},
                      FrameCase{"ContinuousTens", "AC 10.000 V  \r", " ", "10.000", " V  ", 10},
                      FrameCase{"OverloadInByte5", "DC 0O.000 V  \r", " ", "OFL", " V  ", 0},
                      FrameCase{"OverloadInByte6", "   0.OL  Mohm\r", " ", "OFL", "Mohm", 0},
                      FrameCase{"OInByte4IsNoOverload", "DC O1.000 V  \r", " ", "O1.000", " V  ", 0},
                      FrameCase{"OInByte7IsNoOverload", "DC 1.2O00 V  \r", " ", "1.2O00", " V  ", 1.2},
                      FrameCase{"EndOfMemory", "END          \r", "D", "      ", "    ", 0},
                      FrameCase{"TwoMinusSigns", "DC--5.000 V  \r", "-", "-5.000", " V  ", 0},
                      // They would ring, move the cursor or end the record line where they stand.
                      FrameCase{"ControlCharactersAreShownAsQuestionMarks", "DC\x07\x08\n\r\x1b[2J \x7f \r", "?",
                                "????[2", "J ? ", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeadingNumber, StopsAtFirstCharacterThatCannotGoOn) {
  // Leading blanks and one sign are accepted, then digits with one decimal point. "1.5.3" stops at
  // the second point and gives 1.5. Text with no number at its start, such as "--5.000", gives 0
  // and no error.
  struct Case {
    const char* text;
    double value;
  } cases[] = {{" 1.2345", 1.2345}, {"--5.000", 0}, {" OFL", 0}, {"", 0},       {"   ", 0},
               {"+2.5", 2.5},       {"1.5.3", 1.5}, {"12abc", 12}, {"-.5", -0.5}, {"3 4", 3}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(FrameTemplate, FourteenCharactersEndingInCarriageReturn) {
  for (int range = 1; range <= rangeCount; ++range) {
    MeterFrame t = frameTemplate(range);
    ASSERT_EQ(t.size(), frameLength) << range;
    EXPECT_EQ(t.back(), '\r');
    // Sign and value, seven characters from index 2, stay blank in the template because the value
    // functions fill them in later.
    EXPECT_EQ(t.substr(2, 7), "       ") << range;
  }
  EXPECT_EQ(frameTemplate(3), "DC       mV  \r");
  EXPECT_EQ(frameTemplate(8), "         Mohm\r");
  EXPECT_EQ(frameTemplate(10), "           pF\r");
  EXPECT_EQ(frameTemplate(12), "           uF\r");
}

TEST(FrameTemplate, OutOfRangeGivesDcVolts) {
  // 0 and 13 lie just outside the valid ranges 1 to 12.
  for (int range : {0, 13, -1}) EXPECT_EQ(frameTemplate(range), "DC        V  \r") << range;
}

TEST(EndOfMemoryFrame, IsEndAndTenBlanks) { EXPECT_EQ(endOfMemoryFrame(), "END          \r"); }

}  // namespace
}  // namespace meter
