/*
 * Follows a parsed reading to the places where it is shown or kept: the comparison with limits,
 * the five-row table on the screen, the printer line and the record file. The readings come from
 * real frames through parseMeterFrame, so blanks in sign and unit are part of the expected texts.
 * Table and record file carry state from one call to the next, the entries and the last unit
 * written.
 */
#include <gtest/gtest.h>

#include "meter/limit_comparison.h"
#include "meter/reading_table.h"
#include "meter/record_lines.h"

namespace meter {
namespace {

MeterReading readingOf(const std::string& frame) { return parseMeterFrame(frame); }

TEST(LimitComparison, LimitsThemselvesAreOutside) {
  struct Case {
    const char* frame;
    const char* low;
    const char* high;
    LimitResult result;
  } cases[] = {
      {"DC 1.0000 V  \r", "1", "2", LimitResult::Low},
      {"DC 2.0000 V  \r", "1", "2", LimitResult::High},
      {"DC 1.5000 V  \r", "1", "2", LimitResult::Pass},
      {"DC-0.5000 V  \r", "1", "2", LimitResult::Low},
      {"DC 0.5000 V  \r", "", "", LimitResult::High},       // empty limits count as 0
      {"DC 1.5000 V  \r", "2", "1", LimitResult::Low},      // crossed limits: never PASS
      {"DC 2.5000 V  \r", "2", "1", LimitResult::High},
      {"DC 1.5000 V  \r", "abc", "2", LimitResult::Pass},
      {"DC 0O.000 V  \r", "-100", "100", LimitResult::Overload},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compareWithLimits(readingOf(c.frame), c.low, c.high), c.result) << c.frame << c.low << c.high;
}

// The texts are padded to six characters each, so a new result fully covers the old one when
// written in the same place.
TEST(LimitComparison, TextsAndBeeps) {
  EXPECT_EQ(limitResultText(LimitResult::Overload), " -OFL-");
  EXPECT_EQ(limitResultText(LimitResult::Low), " -LO- ");
  EXPECT_EQ(limitResultText(LimitResult::High), " -HI- ");
  EXPECT_EQ(limitResultText(LimitResult::Pass), "-PASS-");
  EXPECT_TRUE(limitResultBeeps(LimitResult::Low));
  EXPECT_TRUE(limitResultBeeps(LimitResult::High));
  EXPECT_FALSE(limitResultBeeps(LimitResult::Pass));
  EXPECT_FALSE(limitResultBeeps(LimitResult::Overload));
}

// The last digit of the time follows the entry number, which shows whether a row moved as a whole.
ReadingEntry entry(long n) { return {n, "12:00:0" + std::to_string(n % 10), "-1.2345", "mV  "}; }

// The returned range tells which entries have to be drawn again. While rows are free it is just
// the new entry; once the table scrolls it is all five, because each row then shows another
// reading.
TEST(ReadingTable, FillsRowsThenScrollsFromTheSixth) {
  ReadingTable table;
  for (long n = 1; n <= 5; ++n) {
    TableUpdate u = updateReadingTable(table, entry(n));
    EXPECT_EQ(u.firstEntry, n);
    EXPECT_EQ(u.lastEntry, n);
    EXPECT_FALSE(u.scrolled);
  }
  TableUpdate u = updateReadingTable(table, entry(6));
  EXPECT_EQ(u.firstEntry, 1);
  EXPECT_EQ(u.lastEntry, 5);
  EXPECT_TRUE(u.scrolled);
  // Entry 1 has dropped out and the others moved up by one, so index 0 holds number 2 and index 4
  // the new number 6.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(table.entries[k - 1].number, k + 1);
  EXPECT_EQ(table.entries[4].readingTime, "12:00:06");
}

TEST(ReadingTable, CellTexts) {
  EXPECT_EQ(tableNumberText(1), "   1");
  EXPECT_EQ(tableNumberText(9999), "9999");
  EXPECT_EQ(tableNumberText(12345), "12345");
  // Numbers are right-aligned to four places and may grow to five; beyond that only the last five
  // digits are kept.
  EXPECT_EQ(tableNumberText(123456), "23456");
  EXPECT_EQ(tableValueText({1, "", "-1.2345", "mV  "}), "-1.2345 mV  ");
  EXPECT_EQ(tableValueText({1, "", " OFL", " V  "}), " OFL  V  ");
  // Table rows are two screen rows apart: 12 + 2 * 1 = 14 and 12 + 2 * 5 = 22.
  EXPECT_EQ(readingTableRow(1), 14);
  EXPECT_EQ(readingTableRow(5), 22);
}

// The last argument is hundredths of a second, and 50 already rounds up. The carry runs through
// minutes and hours and wraps at midnight to 00:00:00.
TEST(ReadingTime, RoundsToTheNearestSecond) {
  EXPECT_EQ(readingTimeText(9, 5, 7, 49), "09:05:07");
  EXPECT_EQ(readingTimeText(9, 5, 7, 50), "09:05:08");
  EXPECT_EQ(readingTimeText(9, 59, 59, 50), "10:00:00");
  EXPECT_EQ(readingTimeText(23, 59, 59, 99), "00:00:00");
}

// The number is right-aligned to three places and a longer one pushes the rest of the line to the
// right. Sign and value are set apart by a blank, unlike in the record text.
TEST(PrinterLine, NumberTimeAndReading) {
  EXPECT_EQ(printerLine(7, "13:04:05", readingOf("DC-1.2345mV  \r")), "  7      13:04:05  - 1.2345 mV  ");
  EXPECT_EQ(printerLine(1234, "13:04:05", readingOf("DC 0O.000 V  \r")), "1234      13:04:05    OFL  V  ");
}

// The caller keeps lastUnit between calls and recordFileLines updates it. It starts empty, so the
// first reading gets a header made of the range name, a dash and the four-character unit; the
// second, in the same unit, gets none.
TEST(RecordFile, HeaderOnlyWhenTheUnitChanges) {
  std::string lastUnit;
  MeterReading volts = readingOf("DC-1.2345 V  \r");
  EXPECT_EQ(recordFileLines(lastUnit, "DC VOLTAGE (V)", volts, false, "10:00:00"),
            (std::vector<std::string>{"\"DC VOLTAGE (V)- V  \"\r\n", "\"-1.2345\"\r\n"}));
  EXPECT_EQ(lastUnit, " V  ");
  EXPECT_EQ(recordFileLines(lastUnit, "DC VOLTAGE (V)", volts, false, "10:00:01"),
            (std::vector<std::string>{"\"-1.2345\"\r\n"}));
  MeterReading millivolts = readingOf("DC-0.0012mV  \r");
  EXPECT_EQ(recordFileLines(lastUnit, "DC VOLTAGE (V)", millivolts, false, "10:00:02"),
            (std::vector<std::string>{"\"DC VOLTAGE (V)-mV  \"\r\n", "\"-0.0012\"\r\n"}));
}

TEST(RecordFile, TimeRecordingPutsTimeAndSeparatorBeforeTheSign) {
  // Starting with the unit already noted keeps the header out of both results.
  std::string lastUnit = " V  ";
  // Time and reading share one quoted field, divided by the character 0x1C.
  EXPECT_EQ(recordFileLines(lastUnit, "DC VOLTAGE (V)", readingOf("DC-1.2345 V  \r"), true, "10:00:00"),
            (std::vector<std::string>{"\"10:00:00\x1C-1.2345\"\r\n"}));
  EXPECT_EQ(recordFileLines(lastUnit, "DC VOLTAGE (V)", readingOf("DC 0O.000 V  \r"), false, "10:00:00"),
            (std::vector<std::string>{"\" OFL\"\r\n"}));
}

}  // namespace
}  // namespace meter
