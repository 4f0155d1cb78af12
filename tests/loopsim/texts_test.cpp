/*
 * Checks two sources of screen text: numbers stripped of needless decimals, and help lines of
 * fixed width.
 */
#include <gtest/gtest.h>

#include "loopsim/help_screen.h"
#include "loopsim/trim_real.h"

namespace loopsim {
namespace {

TEST(TrimReal, DropsTrailingZerosAndPoint) {
  struct Case {
    double x;
    int decimals;
    const char* text;
  };
  // Rounding comes before trimming: 0.19999999 becomes 0.2000 at 4 decimals and then 0.2. Zeros
  // before the point stay, as in 100.
  for (Case c : {Case{2, 6, "2"}, Case{0.25, 6, "0.25"}, Case{1.0 / 3, 6, "0.333333"}, Case{100, 6, "100"},
                 Case{0.5, 6, "0.5"}, Case{-2, 6, "-2"}, Case{12, 1, "12"}, Case{0.01, 4, "0.01"},
                 Case{0.19999999, 4, "0.2"}})
    EXPECT_EQ(trimReal(c.x, c.decimals), c.text) << c.x;
}

TEST(HelpScreen, LinesHaveTheirWidth) {
  const auto& lines = helpLines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].size(), i == 34 ? 73u : 72u) << "line " << i + 1 << ": " << lines[i];
}

}  // namespace
}  // namespace loopsim
