/*
 * Checks that each scroll line is not empty, starts with a blank, has at most 40 characters and
 * holds printable ASCII only, so that it fits one screen row.
 */
#include "meter/dmmintro_texts.h"

#include <gtest/gtest.h>

namespace meter {
namespace {

TEST(DmmintroTexts, ScrollLinesStartWithASpaceAndFitTheRow) {
  for (std::size_t i = 0; i < makerText.size(); ++i) {
    const std::string_view line = makerText[i];
    ASSERT_FALSE(line.empty()) << "line " << i + 1;
    EXPECT_EQ(line.front(), ' ') << "line " << i + 1;
    EXPECT_LE(line.size(), 40u) << "line " << i + 1;
    for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << i + 1;
  }
}

}  // namespace
}  // namespace meter
