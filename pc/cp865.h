#pragma once
// Code page 865 (the Nordic PC code page) and Unicode. The control range 0x00-0x1F and 0x7F map to
// the symbols the PC shows on screen for those codes, so that every byte of screen memory has a glyph.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

char32_t cp865ToUnicode(std::uint8_t code);
std::optional<std::uint8_t> unicodeToCp865(char32_t codePoint);

// UTF-8 program text to code page 865 bytes. ASCII, line ends included, stays as it is; characters
// the code page lacks, and malformed UTF-8, become '?'.
std::string toCp865(std::string_view utf8);
// Code page 865 bytes to UTF-8, each byte as the screen shows it.
std::string fromCp865(std::string_view cp865);

}  // namespace pc
