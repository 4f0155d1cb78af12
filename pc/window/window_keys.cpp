/*
 * Translates SDL key presses into BIOS keys and collects Alt codes. The caller offers each press
 * to addAltDigit first and passes it to keyForKeyDown only when that returns false. The digits
 * gather in the caller's AltCode until finishAltCode, called when the left Alt is released, gives
 * the key and resets it.
 */
#include "pc/window/window_keys.h"

#include <array>

namespace pc {
namespace {

struct SymKey {
  SDL_Keycode sym;
  Key key;
};

constexpr std::array<SymKey, 25> plainKeys{{
    {SDLK_RETURN, {ascii::Enter, 0x1C}},
    {SDLK_KP_ENTER, {ascii::Enter, 0x1C}},
    {SDLK_ESCAPE, {ascii::Esc, 0x01}},
    {SDLK_TAB, {ascii::Tab, 0x0F}},
    {SDLK_BACKSPACE, {ascii::Backspace, 0x0E}},
    {SDLK_F1, {0, scan::F1}},
    {SDLK_F2, {0, scan::F2}},
    {SDLK_F3, {0, scan::F3}},
    {SDLK_F4, {0, scan::F4}},
    {SDLK_F5, {0, scan::F5}},
    {SDLK_F6, {0, scan::F6}},
    {SDLK_F7, {0, scan::F7}},
    {SDLK_F8, {0, scan::F8}},
    {SDLK_F9, {0, scan::F9}},
    {SDLK_F10, {0, scan::F10}},
    {SDLK_UP, {0, scan::Up}},
    {SDLK_DOWN, {0, scan::Down}},
    {SDLK_LEFT, {0, scan::Left}},
    {SDLK_RIGHT, {0, scan::Right}},
    {SDLK_HOME, {0, scan::Home}},
    {SDLK_END, {0, scan::End}},
    {SDLK_PAGEUP, {0, scan::PgUp}},
    {SDLK_PAGEDOWN, {0, scan::PgDn}},
    {SDLK_INSERT, {0, scan::Ins}},
    {SDLK_DELETE, {0, scan::Del}},
}};

std::optional<int> keypadDigit(SDL_Keycode sym) {
  // The position in this array is the digit's value, so the order matters.
  constexpr std::array<SDL_Keycode, 10> digits{SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                               SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
  for (int d = 0; d < 10; ++d)
    if (digits[static_cast<std::size_t>(d)] == sym) return d;
  return std::nullopt;
}

}  // namespace

std::optional<Key> keyForKeyDown(SDL_Keycode sym, Uint16 modifiers) {
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // SDL's letter codes run in sequence, so SDLK_c is 2 past SDLK_a and gives 'C'.
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z) return charKey(ascii::ctrl(static_cast<char>('A' + (sym - SDLK_a))));
  // The Ctrl arrows have to be tested before the table, which would match the same sym as a plain
  // arrow.
  if (ctrl && sym == SDLK_LEFT) return extendedKey(scan::CtrlLeft);
  if (ctrl && sym == SDLK_RIGHT) return extendedKey(scan::CtrlRight);
  for (const SymKey& k : plainKeys)
    if (k.sym == sym) return k.key;
  return std::nullopt;
}

bool addAltDigit(AltCode& code, SDL_Keycode sym, Uint16 modifiers) {
  if ((modifiers & KMOD_LALT) == 0) return false;
  std::optional<int> digit = keypadDigit(sym);
  // Another key leaves the code as it stands, so digits typed before it still count.
  if (!digit) return false;
  code.active = true;
  // Wraps to stay within a byte: 3, 0, 0 builds 3, 30 and then 300 % 256 = 44.
  code.value = (code.value * 10 + *digit) % 256;
  return true;
}

std::optional<Key> finishAltCode(AltCode& code) {
  std::optional<Key> key;
  // Alt released without digits, or with a code that comes to 0, gives no key.
  if (code.active && code.value != 0) key = charKey(static_cast<std::uint8_t>(code.value));
  // Cleared in either case, so that the next code starts from nothing.
  code = AltCode{};
  return key;
}

}  // namespace pc
