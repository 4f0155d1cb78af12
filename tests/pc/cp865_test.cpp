/*
 * Checks the conversion between code page 865 bytes and Unicode in both directions: picked glyphs
 * against a hand-written table, then all 256 codes for a round trip without loss. The string
 * functions are also given program text, screen text and input that has no code, which must come
 * out as question marks.
 */
#include "pc/cp865.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Glyph {
  std::uint8_t code;
  const char* utf8;
};

// Danish letters, the letters where 865 differs from 437, box and block characters, control symbols.
constexpr Glyph glyphTable[] = {
    {0x91, "æ"}, {0x92, "Æ"}, {0x9B, "ø"}, {0x9D, "Ø"}, {0x86, "å"}, {0x8F, "Å"}, {0x94, "ö"},
    {0x81, "ü"}, {0x82, "é"}, {0x98, "ÿ"}, {0x9C, "£"}, {0xAF, "¤"}, {0xE1, "ß"}, {0xE6, "µ"},
    {0xF8, "°"}, {0xFD, "²"}, {0xFF, "\u00A0"}, {0xB3, "│"}, {0xBA, "║"}, {0xC4, "─"}, {0xCD, "═"},
    {0xC9, "╔"}, {0xBB, "╗"}, {0xC8, "╚"}, {0xBC, "╝"}, {0xDA, "┌"}, {0xBF, "┐"}, {0xC0, "└"},
    {0xD9, "┘"}, {0xC5, "┼"}, {0xCE, "╬"}, {0xB0, "░"}, {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"},
    {0xDC, "▄"}, {0xDD, "▌"}, {0xDE, "▐"}, {0xDF, "▀"}, {0xFE, "■"}, {0x01, "☺"}, {0x0D, "♪"},
    {0x10, "►"}, {0x18, "↑"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0x41, "A"},
};

TEST(Cp865, GlyphsBothWays) {
  for (const Glyph& g : glyphTable) {
    std::string byte(1, static_cast<char>(g.code));
    EXPECT_EQ(pc::fromCp865(byte), g.utf8) << "code " << int(g.code);
    // Codes below 0x20 are taken one way here; the next test brings them back through
    // unicodeToCp865.
    if (g.code >= 0x20) {
      EXPECT_EQ(pc::toCp865(g.utf8), byte) << g.utf8;
    }
  }
}

TEST(Cp865, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = pc::cp865ToUnicode(static_cast<std::uint8_t>(code));
    // The insert fails when an earlier code already gave this glyph, which would make the way back
    // ambiguous.
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    EXPECT_EQ(pc::unicodeToCp865(glyph), code);
  }
}

TEST(Cp865, ProgramTextKeepsAsciiAndLineEnds) {
  EXPECT_EQ(pc::toCp865("Tryk på en tast\r\n"), "Tryk p\x86 en tast\r\n");
  // The literals are split because a hex escape swallows following hex digits: "\xF8C" would be
  // one escape, not a degree sign and a C.
  EXPECT_EQ(pc::toCp865("Målt: 5 °C ±1"), "M\x86lt: 5 \xF8" "C \xF1" "1");
}

TEST(Cp865, UnknownAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(pc::toCp865("€"), "?");
  EXPECT_EQ(pc::toCp865("a\xC3"), "a?");          // cut-off sequence
  // Each of the two bad bytes gives its own question mark, and the "b" after them survives.
  EXPECT_EQ(pc::toCp865("\xC0\xAF" "b"), "??b");  // overlong slash
  EXPECT_EQ(pc::toCp865("\xFF" "c"), "?c");
}

TEST(Cp865, ScreenTextToUtf8) {
  EXPECT_EQ(pc::fromCp865("\xC9\xCD\xBB R\x9B" "dgr\x9B" "d"), "╔═╗ Rødgrød");
}

}  // namespace
