/*
 * Turns the keys typed during recording into macro codes while handing the same keys on to the
 * program. recordedKey passes the menu key to functionKeyMenu, whose entries go into the file
 * only, and records the key that ends the menu. A pause sets suspended and gives no key;
 * keyWhileSuspended clears it again, so both work through the shared macro state.
 */
#include "loopsim/macro_codes.h"
#include "loopsim/macro_keys.h"
#include "pc/cp865.h"

namespace loopsim {
namespace {

constexpr unsigned char ctrlC = 3;
constexpr unsigned char backspaceKey = 8;
constexpr unsigned char escKey = 27;
// Below the 80 characters that playback keeps of a text, so a recorded text is shown whole.
constexpr std::size_t maxText = 76;
const std::string clearedStatus(37, ' ');

// Besides the character 255, F10 opens the menu: a terminal or window keyboard cannot type 255.
bool isMenuKey(pc::Key key) { return key.ch == macro::menuKey || (key.ch == 0 && key.scan == pc::scan::F10); }

// A failed write clears recording, so the remaining codes of the same entry are dropped here and
// the message appears once.
void writeCodes(MacroState& m, std::string_view codes) {
  if (m.recording && !writeMacroCodes(codes)) showMacroStatus(m, recordingStopped);
}
void writeCode(MacroState& m, unsigned char code) { writeCodes(m, std::string(1, static_cast<char>(code))); }

// Extended keys are tested first because their character 0 would also pass as a control key.
// Enter, 13, becomes Ctrl-X and 'M' (77), and playback takes the 64 off again.
void record(MacroState& m, pc::Key key) {
  if (key.ch == 0) {
    writeCode(m, macro::extendedKey);
    writeCode(m, key.scan);
  } else if (key.ch < ' ') {
    writeCode(m, macro::controlKey);
    writeCode(m, key.ch + 64);
  } else {
    writeCode(m, key.ch);
  }
}

// A text for the class (Ctrl-P) or a comment (Ctrl-_), typed in the status line; Esc or Ctrl-C
// drops it.
void enterText(MacroState& m, unsigned char kind) {
  bool comment = kind == macro::comment;
  showMacroStatus(m, comment ? "Indtast kommentar til macro" : "Indtast tekst til macro");
  std::string text;
  for (;;) {
    // Only the character is kept, so an extended key arrives as 0 and adds nothing to the text.
    unsigned char key = keyboardKey().ch;
    if (key == ctrlC || key == escKey) return;
    if (key == macro::textStart || key == macro::textEnd || key == macro::comment) break;
    if (key == backspaceKey && !text.empty())
      text.pop_back();
    else if (key >= ' ' && text.size() < maxText)
      text += static_cast<char>(key);
    showMacroStatus(m, text + ' ');
  }
  // Nothing has been written up to here, so a dropped or empty text leaves no opening code without
  // its closing one.
  if (text.empty()) return;
  writeCode(m, kind);
  writeCodes(m, text);
  writeCode(m, comment ? macro::comment : macro::textEnd);
  showMacroStatus(m, comment ? "Kommentar indlagt" : "Tekst indlagt");
}

void enterDelay(MacroState& m) {
  showMacroStatus(m, "Indtast antal delay 1-9 (0=PAUSE)");
  unsigned char key = keyboardKey().ch;
  if (key < '0' || key > '9') {
    showMacroStatus(m, "Ingen pause");
    return;
  }
  int digit = key - '0';
  // A single code means a pause, so a delay needs one code more than its digit: 3 writes four
  // codes and playback waits three units. 9 writes ten, the most that playback gathers as one
  // delay.
  writeCodes(m, std::string(digit + 1, static_cast<char>(macro::delay)));
  showMacroStatus(m, digit == 0 ? "Pause indlagt" : std::string(1, static_cast<char>(key)) + " delay indlagt");
}

// The function-key menu, after the menu key; gives the key that ends it, or nothing when the
// recording was paused.
std::optional<pc::Key> functionKeyMenu(MacroState& m) {
  for (;;) {
    showMacroStatus(m, "Macro funktionstast:");
    pc::Key key = keyboardKey();
    showMacroStatus(m, clearedStatus);
    switch (key.ch) {
      case macro::endMacro:
      case macro::toKeyboard:
      case macro::skipLine:
        writeCode(m, key.ch);
        showMacroStatus(m, "Macro EOF");
        break;
      case macro::textStart:
      case macro::comment: enterText(m, key.ch); break;
      case macro::suspend:
        // Playback takes the character after the suspend code as its return key, so the two must
        // be written together.
        writeCode(m, macro::suspend);
        writeCode(m, macro::suspendKey);
        showMacroStatus(m, "Suspend indlagt");
        break;
      case macro::delay: enterDelay(m); break;
      case macro::suspendKey: m.suspended = true; return std::nullopt;
      default:
        if (isMenuKey(key)) {
          writeCode(m, macro::menuKey);
          return pc::charKey(macro::menuKey);
        }
        return key;
    }
    // After an entry the menu key opens the menu again for another one; a different key leaves it
    // and is recorded by recordedKey like ordinary typing.
    key = keyboardKey();
    if (!isMenuKey(key)) return key;
  }
}

}  // namespace

std::optional<unsigned char> recordedKey(MacroState& m) {
  pc::Key key = keyboardKey();
  if (isMenuKey(key)) {
    std::optional<pc::Key> ending = functionKeyMenu(m);
    if (!ending) return std::nullopt;
    key = *ending;
  }
  record(m, key);
  return handOut(m, key);
}

// The menu key is swallowed here: F10 followed by A hands out only A, and the recording stays
// paused.
std::optional<unsigned char> keyWhileSuspended(MacroState& m) {
  pc::Key key = keyboardKey();
  if (!isMenuKey(key)) return handOut(m, key);
  key = keyboardKey();
  if (key.ch != macro::suspendKey) return handOut(m, key);
  m.suspended = false;
  showMacroStatus(m, pc::toCp865("Macro fortsætter"));
  return std::nullopt;
}

}  // namespace loopsim
