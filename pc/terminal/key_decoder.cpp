#include "pc/terminal/key_decoder.h"

#include <cstdlib>

#include "pc/cp865.h"
#include "pc/utf8.h"

namespace pc {
namespace {

constexpr char esc = '\x1b';
constexpr std::uint8_t ctrlBackslash = 0x1C, ctrlBracket = 0x1D;

// What one attempt to decode the start of the pending bytes found.
struct Decoded {
  std::size_t used = 0;  // 0: the sequence is not complete yet
  std::optional<Key> key;
};

std::optional<Key> letterKey(char final) {
  switch (final) {
    case 'A': return extendedKey(scan::Up);
    case 'B': return extendedKey(scan::Down);
    case 'C': return extendedKey(scan::Right);
    case 'D': return extendedKey(scan::Left);
    case 'H': return extendedKey(scan::Home);
    case 'F': return extendedKey(scan::End);
    case 'P': return extendedKey(scan::F1);
    case 'Q': return extendedKey(scan::F2);
    case 'R': return extendedKey(scan::F3);
    case 'S': return extendedKey(scan::F4);
    default: return std::nullopt;
  }
}

std::optional<Key> tildeKey(int code) {
  switch (code) {
    case 1: case 7: return extendedKey(scan::Home);
    case 2: return extendedKey(scan::Ins);
    case 3: return extendedKey(scan::Del);
    case 4: case 8: return extendedKey(scan::End);
    case 5: return extendedKey(scan::PgUp);
    case 6: return extendedKey(scan::PgDn);
    case 11: case 12: case 13: case 14: case 15: return extendedKey(static_cast<std::uint8_t>(scan::F1 + code - 11));
    case 17: case 18: case 19: case 20: case 21: return extendedKey(static_cast<std::uint8_t>(scan::F6 + code - 17));
    default: return std::nullopt;
  }
}

// ESC [ parameters final, with ESC [ [ A..E for the Linux console's F1-F5.
Decoded decodeCsi(std::string_view s) {
  if (s.size() < 3) return {};
  if (s[2] == '[') {
    if (s.size() < 4) return {};
    if (s[3] >= 'A' && s[3] <= 'E') return {4, extendedKey(static_cast<std::uint8_t>(scan::F1 + s[3] - 'A'))};
    return {4, std::nullopt};
  }
  std::size_t end = 2;
  while (end < s.size() && s[end] >= 0x20 && s[end] <= 0x3F) ++end;
  if (end == s.size()) return {};
  const char final = s[end];
  const std::string parameters(s.substr(2, end - 2));
  if (final < 0x40 || final > 0x7E) return {end, std::nullopt};  // broken sequence: dropped
  const int first = std::atoi(parameters.c_str());
  const std::size_t semicolon = parameters.find(';');
  const int modifier = semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
  if (final == '~') return {end + 1, tildeKey(first)};
  const bool ctrl = modifier == 5;
  if (ctrl && final == 'C') return {end + 1, extendedKey(scan::CtrlRight)};
  if (ctrl && final == 'D') return {end + 1, extendedKey(scan::CtrlLeft)};
  return {end + 1, letterKey(final)};
}

Decoded decodeEscape(std::string_view s) {
  if (s.size() < 2) return {};
  if (s[1] == '[') return decodeCsi(s);
  if (s[1] == 'O') {
    if (s.size() < 3) return {};
    if (s[2] == 'M') return {3, charKey(ascii::Enter)};  // keypad Enter in application mode
    return {3, letterKey(s[2])};
  }
  // Esc followed by anything else was a lone Esc typed just before that.
  return {1, charKey(ascii::Esc)};
}

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

Decoded decodeUtf8Key(std::string_view s) {
  const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(s[0]));
  if (length == 0) return {1, std::nullopt};
  // A byte that cannot go on the character ends it: what came before was stray and goes alone.
  for (std::size_t i = 1; i < length && i < s.size(); ++i)
    if (!isContinuation(s[i])) return {i, std::nullopt};
  if (s.size() < length) return {};
  std::size_t pos = 0;
  std::optional<char32_t> c = decodeUtf8(s, pos);
  std::optional<std::uint8_t> code = c ? unicodeToCp865(*c) : std::nullopt;
  if (!code || *code < 0x80) return {pos, std::nullopt};
  return {pos, charKey(*code)};
}

Decoded decodeByte(std::uint8_t byte) {
  switch (byte) {
    case '\r': return {1, charKey(ascii::Enter)};  // raw mode keeps Enter's CR; a LF is Ctrl-J
    case 0x7F: case 0x08: return {1, charKey(ascii::Backspace)};
    case ctrlBackslash: return {1, charKey(255)};
    case ctrlBracket: return {1, charKey(254)};
    case 0: return {1, std::nullopt};
    default: return {1, charKey(byte)};
  }
}

Decoded decodeNext(std::string_view s) {
  const auto first = static_cast<std::uint8_t>(s[0]);
  if (first == esc) return decodeEscape(s);
  if (first >= 0x80) return decodeUtf8Key(s);
  return decodeByte(first);
}

}  // namespace

std::vector<Key> KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
  std::vector<Key> keys = expire(now);
  if (pending.empty()) pendingSince = now;
  pending += bytes;
  std::size_t pos = 0;
  while (pos < pending.size()) {
    Decoded d = decodeNext(std::string_view(pending).substr(pos));
    if (d.used == 0) break;
    if (d.key) keys.push_back(*d.key);
    pos += d.used;
  }
  pending.erase(0, pos);
  if (pos > 0) pendingSince = now;
  return keys;
}

std::vector<Key> KeyDecoder::expire(Clock::time_point now) {
  if (pending.empty() || now - pendingSince < escTimeout) return {};
  std::vector<Key> keys;
  if (pending.front() == esc) keys.push_back(charKey(ascii::Esc));
  // The bytes after a lone Esc are the keys typed after it; an unfinished UTF-8 character is
  // dropped, and what followed it decoded again.
  std::string rest = pending.substr(1);
  pending.clear();
  for (Key k : feed(rest, now)) keys.push_back(k);
  return keys;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (pending.empty()) return std::nullopt;
  return pendingSince + escTimeout;
}

}  // namespace pc
