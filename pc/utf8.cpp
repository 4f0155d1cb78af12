/*
 * Converts single code points to UTF-8 and back. Decoding classes the lead byte, gathers six bits
 * from each following byte and judges the finished value last. Each decoding call moves the
 * position on by at least one byte, so a loop over damaged text still ends.
 */
#include "pc/utf8.h"

namespace pc {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
  // Needs pos below text.size(), since this byte is read before the length check.
  auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = utf8SequenceLength(lead);
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return std::nullopt;
  }
  if (length == 1) {
    ++pos;
    return lead;
  }
  static constexpr unsigned char leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t c = lead & leadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not characters.
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 80 gives 0, under the 0x800 that three bytes need, and ED A0 80 gives the surrogate
  // D800.
  if (c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return c;
}

}  // namespace pc
