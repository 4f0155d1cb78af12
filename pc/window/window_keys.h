#pragma once
// SDL key events as BIOS keys.
#include <SDL.h>

#include <optional>

#include "pc/keyboard.h"

namespace pc {

// The key that a key press gives by itself, without text input: Enter, Esc, Tab, Backspace, the
// cursor and function keys, Ctrl with a letter or an arrow. Printable characters come as text input.
std::optional<Key> keyForKeyDown(SDL_Keycode sym, Uint16 modifiers);

// Alt held with digits on the keypad types the character of that decimal code when Alt is let go,
// as on the PC; this is the way to type character 255 and other codes the keyboard lacks.
struct AltCode {
  bool active = false;
  int value = 0;
};
// True when the key press was a digit of an Alt code.
bool addAltDigit(AltCode& code, SDL_Keycode sym, Uint16 modifiers);
std::optional<Key> finishAltCode(AltCode& code);

}  // namespace pc
