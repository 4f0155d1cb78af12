#pragma once
// The parts of the key reader: keys from the keyboard, from a macro being played, and keys
// recorded into a macro. Each gives a key, or nothing when the macro state changed so that the
// key must come from elsewhere.
#include <optional>
#include <string>

#include "loopsim/macro.h"
#include "pc/keyboard.h"

namespace loopsim {

// A whole BIOS key from the keyboard.
pc::Key keyboardKey();
// The key as the reader hands it out: the character, with an extended key's scan code pending.
unsigned char handOut(MacroState& m, pc::Key key);

// The status line of the run screen: a message of the macro itself, or a text for the class,
// which stays on show until anything writes or wipes the status line.
void showMacroStatus(MacroState& m, const std::string& text);
void showMacroText(MacroState& m, const std::string& text);
bool macroTextOnShow(const MacroState& m);

std::optional<unsigned char> playedKey(MacroState& m);
std::optional<unsigned char> recordedKey(MacroState& m);
// Recording paused: keys pass unrecorded until the menu key and the suspend key resume it.
std::optional<unsigned char> keyWhileSuspended(MacroState& m);

}  // namespace loopsim
