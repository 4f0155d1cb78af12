/*
 * Translates the page's key names into BIOS keys. A keypad digit under the left Alt only feeds the
 * PageKeyboard state; any other press goes through keyOf, which tries Ctrl combinations, named
 * keys, function keys and last printable characters. pageLeftAltUp turns the collected digits into
 * a key and clears the state, so it has to follow each release of the left Alt.
 */
#include "pc/web/web_keys.h"

#include <array>

#include "pc/cp865.h"

namespace pc {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NamedKey, 14> namedKeys{{
    {"Enter", {ascii::Enter, 0x1C}},
    {"Escape", {ascii::Esc, 0x01}},
    {"Tab", {ascii::Tab, 0x0F}},
    {"Backspace", {ascii::Backspace, 0x0E}},
    {"ArrowUp", {0, scan::Up}},
    {"ArrowDown", {0, scan::Down}},
    {"ArrowLeft", {0, scan::Left}},
    {"ArrowRight", {0, scan::Right}},
    {"Home", {0, scan::Home}},
    {"End", {0, scan::End}},
    {"PageUp", {0, scan::PgUp}},
    {"PageDown", {0, scan::PgDn}},
    {"Insert", {0, scan::Ins}},
    {"Delete", {0, scan::Del}},
}};

// F1 to F10, whose scan codes follow one another.
std::optional<Key> functionKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int number = 0;
  for (char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  // Turns away "F0" and "F11", and also "F05", which would otherwise count as 5.
  if (number < 1 || number > 10 || key[1] == '0') return std::nullopt;
  return extendedKey(static_cast<std::uint8_t>(scan::F1 + number - 1));
}

std::optional<char> letterOf(std::string_view key) {
  if (key.size() != 1) return std::nullopt;
  char c = key[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

// One code point of UTF-8, as a key's name for a printable character is.
bool isOneCharacter(std::string_view key) {
  if (key.empty()) return false;
  auto lead = static_cast<unsigned char>(key[0]);
  // The lead byte tells how long one character must be. "Shift" fails, as its S calls for 1 byte
  // and it has 5, while "Ø" passes with 2.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  return length == key.size();
}

std::optional<int> keypadDigit(std::string_view code) {
  constexpr std::string_view prefix = "Numpad";
  // The exact length keeps out longer codes such as "NumpadEnter".
  if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return std::nullopt;
  char digit = code.back();
  if (digit < '0' || digit > '9') return std::nullopt;
  return digit - '0';
}

std::optional<Key> keyOf(std::string_view key, bool ctrl, bool leftAlt) {
  if (ctrl) {
    // Must come before the printable characters, which are refused while Ctrl is held.
    if (std::optional<char> letter = letterOf(key)) return charKey(ascii::ctrl(*letter));
    if (key == "ArrowLeft") return extendedKey(scan::CtrlLeft);
    if (key == "ArrowRight") return extendedKey(scan::CtrlRight);
  }
  // Reached with Ctrl or Alt held too, so Ctrl with Enter gives the plain Enter key.
  for (const NamedKey& k : namedKeys)
    if (k.name == key) return k.key;
  if (std::optional<Key> f = functionKey(key)) return f;
  if (ctrl || leftAlt || !isOneCharacter(key)) return std::nullopt;
  std::string character = toCp865(key);
  // A "?" from any other key is taken to mean that code page 865 lacks the character.
  if (character.size() != 1 || (character == "?" && key != "?")) return std::nullopt;
  return charKey(static_cast<std::uint8_t>(character[0]));
}

}  // namespace

PageKeyDown pageKeyDown(PageKeyboard& keyboard, std::string_view key, std::string_view code, bool ctrl, bool leftAlt) {
  if (leftAlt) {
    // Looks at the physical key in code, because the key name changes with Num Lock.
    if (std::optional<int> digit = keypadDigit(code)) {
      keyboard.altCodeActive = true;
      // The remainder keeps the value within a byte: 2, 5, 5 builds 2, 25, 255, and a further 0
      // gives 2550 % 256 = 246.
      keyboard.altCodeValue = (keyboard.altCodeValue * 10 + *digit) % 256;
      return {std::nullopt, true};
    }
  }
  std::optional<Key> dosKey = keyOf(key, ctrl, leftAlt);
  return {dosKey, dosKey.has_value()};
}

std::optional<Key> pageLeftAltUp(PageKeyboard& keyboard) {
  std::optional<Key> key;
  // A code that ends at 0, such as 256, types nothing.
  if (keyboard.altCodeActive && keyboard.altCodeValue != 0) key = charKey(static_cast<std::uint8_t>(keyboard.altCodeValue));
  keyboard = PageKeyboard{};
  return key;
}

}  // namespace pc
