#pragma once
// The page's keyboard events as BIOS keys.
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace pc {

// What lasts from one key event to the next: an Alt code being typed. Left Alt held with digits on
// the keypad types the character of that decimal code when Alt is let go, as on the PC; this is
// the way to type character 255 and the other codes a keyboard lacks.
struct PageKeyboard {
  bool altCodeActive = false;
  int altCodeValue = 0;
};

struct PageKeyDown {
  std::optional<Key> key;  // for the BIOS buffer
  bool taken = false;      // the key was the program's (a key, or a digit of an Alt code)
};

// A key press as the page sees it: KeyboardEvent.key ("a", "Ø", "Enter", "F1", "ArrowUp", ...), its
// KeyboardEvent.code ("Numpad5", ...), whether Ctrl (not as half of AltGr) and the left Alt were
// held. Printable characters come as themselves in code page 865, Danish letters included; Enter,
// Esc, Tab, Backspace, the cursor block and F1-F10 as on the PC; Ctrl with a letter gives its
// control code and Ctrl with an arrow the word moves. Keys the PC lacks are not taken.
PageKeyDown pageKeyDown(PageKeyboard& keyboard, std::string_view key, std::string_view code, bool ctrl, bool leftAlt);
// The left Alt let go: the character of the Alt code typed meanwhile, if any.
std::optional<Key> pageLeftAltUp(PageKeyboard& keyboard);

}  // namespace pc
