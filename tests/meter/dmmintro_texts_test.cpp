/*
 * Checks that the intro's scroll text fits its row and that messages are broken into lines at
 * blanks.
 */
#include "meter/dmmintro_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meter {
namespace {

TEST(DmmintroTexts, ScrollLinesStartWithASpaceAndFitTheRow) {
  for (std::size_t i = 0; i < makerText.size(); ++i) {
    const std::string_view line = makerText[i];
    ASSERT_FALSE(line.empty()) << "line " << i + 1;
    EXPECT_EQ(line.front(), ' ') << "line " << i + 1;
    // Size counts bytes, which equal cells because the loop below admits only printable ASCII.
    EXPECT_LE(line.size(), 40u) << "line " << i + 1;
    for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << i + 1;
  }
}

TEST(DmmintroTexts, MessagesBreakAtBlanks) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string_view text;
    std::size_t width;
    Lines lines;
  } cases[] = {
      {"Path/File access error: DMM.EXE may be changed by other users, not started", 40,
       {"Path/File access error: DMM.EXE may be", "changed by other users, not started"}},
      {"File not found", 40, {"File not found"}},
      {"", 40, {}},
      {"exactly  ten", 7, {"exactly", "ten"}},
      {"a 0123456789abcdef", 10, {"a", "0123456789", "abcdef"}},
  };
  // Blanks at a break are dropped, a word longer than the width is cut hard (16 characters at
  // width 10 give 10 and 6), and an empty text gives no line at all.
  for (const auto& c : cases) EXPECT_EQ(linesAtBlanks(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace meter
