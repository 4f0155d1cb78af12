#pragma once
// UTF-8 encoding and decoding of single code points.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

void appendUtf8(std::string& out, char32_t codePoint);

// Length of the sequence that this lead byte starts, 0 for a byte that cannot start one.
std::size_t utf8SequenceLength(unsigned char lead);

// Decodes the sequence at pos and moves pos past it; a malformed sequence gives nothing and
// moves pos past its first byte only, so decoding can go on after it.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace pc
