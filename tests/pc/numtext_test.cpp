/*
 * Checks number formatting and reading against Pascal's rules. The formatters pad on the left to a
 * minimum width and never shorten a number to fit. The readers return a value with an error
 * position, which is 0 on success and otherwise counts characters from 1; a text that ends too
 * soon gives its length plus one. Rounding and truncation to whole numbers are checked on their
 * own, with limits instead of overflow.
 */
#include "pc/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pc {
namespace {

struct RealCase {
  double x;
  int width;
  int decimals;
  const char* text;
};

TEST(FormatReal, WritesFixedPointAsPascal) {
  // The width counts sign and point: 0.98500 has 7 characters, so width 11 puts 4 spaces before
  // it. From the sixteenth digit on, zeros are written in place of the digits of the binary value.
  const RealCase cases[] = {
      {0.985, 11, 5, "    0.98500"},
      {1.0, 10, 5, "   1.00000"},
      {5.0, 6, 4, "5.0000"},
      {-12.5, 7, 1, "  -12.5"},
      {123.456, 2, 1, "123.5"},  // too narrow: written whole
      {42.0, 0, 0, "42"},        // no point without decimals
      {0.1 + 0.0000000001, 0, 10, "0.1000000001"},
      {1e20, 0, 1, "100000000000000000000.0"},
      {123456789012345678.0, 0, 0, "123456789012346000"},  // beyond 15 digits
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(formatReal(c.x, c.width, c.decimals), c.text) << c.x << ':' << c.width << ':' << c.decimals;
  }
}

// Rounding the binary value of 9.995 would give 9.99, so the value is first taken as the decimal a
// person would write. Halves then go away from zero, 2.5 to 3 and not to the even 2, and a carry
// may add a digit, as in 99.96 to 100.0.
TEST(FormatReal, RoundsTheDecimalValueHalfAwayFromZero) {
  // The binary values of 9.995, 2.675, 1.005, 0.15 and 0.0045 lie just below the written decimals.
  const RealCase cases[] = {
      {9.995, 0, 2, "10.00"},  {-9.995, 0, 2, "-10.00"}, {2.675, 0, 2, "2.68"},
      {1.005, 0, 2, "1.01"},   {0.15, 0, 1, "0.2"},      {0.0045, 0, 3, "0.005"},
      {99.96, 5, 1, "100.0"},  {0.5, 0, 0, "1"},         {-0.5, 0, 0, "-1"},
      {2.5, 0, 0, "3"},        {1.5, 3, 0, "  2"},       {0.0004, 0, 3, "0.000"},
      {0.049999, 0, 1, "0.0"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(formatReal(c.x, c.width, c.decimals), c.text) << c.x << ':' << c.width << ':' << c.decimals;
  }
}

// A negative value keeps its sign even when its digits round to zero, but negative zero is written
// without one.
TEST(FormatReal, SignOfValuesNearZero) {
  EXPECT_EQ(formatReal(-0.001, 0, 2), "-0.00");
  EXPECT_EQ(formatReal(-1e-20, 6, 2), " -0.00");
  EXPECT_EQ(formatReal(-0.0, 0, 2), "0.00");
  EXPECT_EQ(formatReal(0.0, 0, 0), "0");
}

TEST(FormatReal, NonFiniteValuesAreNamed) {
  EXPECT_EQ(formatReal(std::numeric_limits<double>::infinity(), 5, 1), "  INF");
  EXPECT_EQ(formatReal(-std::numeric_limits<double>::infinity(), 0, 1), "-INF");
  EXPECT_EQ(formatReal(std::nan(""), 4, 2), " NAN");
}

TEST(FormatInt, RightAlignsAndNeverCuts) {
  EXPECT_EQ(formatInt(42, 5), "   42");
  EXPECT_EQ(formatInt(-7, 0), "-7");
  EXPECT_EQ(formatInt(123456, 3), "123456");
  // The smallest value has no positive counterpart in 64 bits, so simply negating it to get the
  // digits would overflow.
  EXPECT_EQ(formatInt(std::numeric_limits<std::int64_t>::min(), 0), "-9223372036854775808");
}

TEST(RoundAndTruncate, HalvesAwayFromZeroFractionsTowardsZero) {
  struct Case {
    double x;
    std::int64_t rounded;
    std::int64_t truncated;
  };
  const Case cases[] = {
      {2.5, 3, 2},   {-2.5, -3, -2}, {98.5, 99, 98}, {-0.4, 0, 0}, {2.9, 3, 2},
      {-2.9, -3, -2}, {0.49999999999999994, 0, 0},  // adding 0.5 would round this up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundHalfAway(c.x), c.rounded) << c.x;
    EXPECT_EQ(truncate(c.x), c.truncated) << c.x;
  }
}

TEST(RoundAndTruncate, OutOfRangeSaturates) {
  // Converting a double that does not fit is undefined in C++, so the range and NaN have to be
  // dealt with before the cast.
  EXPECT_EQ(roundHalfAway(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(truncate(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(truncate(std::nan("")), 0);
}

TEST(ReadReal, ReadsWhatValReads) {
  struct Case {
    const char* text;
    double value;
  };
  // A point needs digits on one side only. A value too small for a double is read as 0 without an
  // error, whereas one too large is refused, as the next test shows.
  const Case cases[] = {
      {"0.985", 0.985}, {"   3.5", 3.5}, {"-2E3", -2000}, {"+1.5e-2", 0.015},
      {".5", 0.5},      {"5.", 5},       {"1e-400", 0},   {"007", 7},
  };
  for (const Case& c : cases) {
    ValResult<double> r = readReal(c.text);
    EXPECT_EQ(r.errorPosition, 0) << c.text;
    EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
  }
}

TEST(ReadReal, ReportsThePositionOfTheFirstBadCharacter) {
  struct Case {
    const char* text;
    int position;
  };
  // Leading spaces are skipped but tabs are not, and neither a space after the sign nor one at the
  // end is accepted.
  const Case cases[] = {
      {"1.2x", 4}, {"", 1},      {" ", 2},   {"-", 2},  {".", 2},   {"3.5 ", 4},
      {"1e", 3},   {"1e+", 4},   {"e5", 1},  {"\t1", 1}, {"1.2.3", 4}, {"1,5", 2},
      {"- 5", 2},  {"1e400", 6},  // too large for a real
  };
  for (const Case& c : cases) EXPECT_EQ(readReal(c.text).errorPosition, c.position) << '"' << c.text << '"';
}

TEST(ReadInteger, SixteenBitRange) {
  struct Case {
    const char* text;
    std::int32_t value;
    int position;
  };
  // Overflow is reported at the digit that causes it: 3276 still fits, the 8 after it does not, so
  // "32768" fails at 5. Hex digits obey the same limit, so $8000 is too large and not a negative
  // number.
  const Case cases[] = {
      {"12", 12, 0},   {" -32768", -32768, 0}, {"+5", 5, 0},   {"$7FFF", 32767, 0}, {"-$10", -16, 0},
      {"32768", 0, 5}, {"-32769", 0, 6},       {"$8000", 0, 5}, {"12a", 0, 3},      {"1.0", 0, 2},
      {"", 0, 1},      {"-", 0, 2},            {" 7 ", 0, 3},  {"$", 0, 2},         {"$1G", 0, 3},
  };
  for (const Case& c : cases) {
    ValResult<std::int32_t> r = readInteger(c.text);
    EXPECT_EQ(r.errorPosition, c.position) << '"' << c.text << '"';
    // After an error the value is not checked, so the zeros in the table promise nothing.
    if (c.position == 0) {
      EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ReadLongint, ThirtyTwoBitRange) {
  EXPECT_EQ(readLongint("2147483647").value, 2147483647);
  EXPECT_EQ(readLongint("-2147483648").value, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(readLongint("40000").value, 40000);
  EXPECT_EQ(readLongint("2147483648").errorPosition, 10);
  // Nine digits fit and the tenth does not, however many follow.
  EXPECT_EQ(readLongint("99999999999999999999").errorPosition, 10);
}

}  // namespace
}  // namespace pc
