#include "loopsim/macro_codes.h"
#include "loopsim/macro_keys.h"
#include "pc/clock.h"

namespace loopsim {
namespace {

constexpr unsigned char ctrlC = 3;
constexpr std::size_t maxShownText = 80;
const std::string clearedStatus(37, ' ');

// The next character of the macro, paced by keyDelay; endOfFile at the end.
int nextChar(MacroState& m) {
  int c = readChar(m.file);
  if (c != endOfFile && m.keyDelay > 0) pc::delay(m.keyDelay);
  return c;
}

// The character after a code; the end of the file reads as Ctrl-Z.
unsigned char argumentChar(MacroState& m) {
  int c = nextChar(m);
  return c == endOfFile ? macro::fileEnd : static_cast<unsigned char>(c);
}

void skipRestOfLine(MacroState& m) {
  for (int c = nextChar(m); c != endOfFile && c != '\n'; c = nextChar(m)) {
  }
}

// Text up to one of the closing codes or the end of the file; line ends are not part of it.
std::string textUpTo(MacroState& m, unsigned char close, unsigned char alsoClose) {
  std::string text;
  for (unsigned char c = argumentChar(m); c != close && c != alsoClose && c != macro::fileEnd; c = argumentChar(m))
    if (c != '\r' && c != '\n' && text.size() < maxShownText) text += static_cast<char>(c);
  return text;
}

// Delay entries of up to ten codes in a row; one alone is a pause.
int delayCodes(MacroState& m) {
  int count = 1;
  while (count <= macro::maxDelay && peekChar(m.file) == macro::delay) {
    nextChar(m);
    ++count;
  }
  return count;
}

// The class sees the screen until a key is pressed; Ctrl-C as the last key ends the program.
void pause(MacroState& m) {
  if (!macroTextOnShow(m)) showMacroStatus(m, "PAUSE");
  pc::Key key;
  do key = keyboardKey();
  while (pc::keyPressed());
  if (key.ch == ctrlC) {
    closeMacro();
    throw MacroEndsProgram{};
  }
  showMacroStatus(m, clearedStatus);
}

void endOfMacro(MacroState& m) {
  closeMacro();
  while (pc::keyPressed()) keyboardKey();
  m.fromKeyboard = true;
}

}  // namespace

std::optional<unsigned char> playedKey(MacroState& m) {
  bool skipAfterKey = false;
  // After a key behind the skip-line code, the rest of its line is not played.
  auto produced = [&](unsigned char key) {
    if (skipAfterKey) skipRestOfLine(m);
    return key;
  };
  for (;;) {
    int c = nextChar(m);
    if (c == endOfFile) {
      closeMacro();
      throw MacroEndsProgram{};
    }
    switch (c) {
      case macro::controlKey: {
        unsigned char key = argumentChar(m);
        return produced(key >= 64 ? key - 64 : key);
      }
      case macro::extendedKey: {
        unsigned char scan = argumentChar(m);
        if (scan == macro::fileEnd) return produced(macro::fileEnd);
        return produced(handOut(m, pc::extendedKey(scan)));
      }
      case macro::endMacro: endOfMacro(m); return std::nullopt;
      case macro::toKeyboard: m.fromKeyboard = true; return std::nullopt;
      case macro::skipLine: skipAfterKey = true; break;
      case macro::textStart:
        showMacroText(m, textUpTo(m, macro::textEnd, macro::textStart));
        break;
      case macro::comment: textUpTo(m, macro::comment, macro::comment); break;
      case macro::suspend:
        m.returnKey = argumentChar(m);
        m.suspended = true;
        showMacroStatus(m, "Returner til macro med " + std::string(1, static_cast<char>(m.returnKey)));
        return std::nullopt;
      case macro::delay: {
        int count = delayCodes(m);
        if (count == 1)
          pause(m);
        else
          pc::delay((count - 1) * m.delayUnit);
        break;
      }
      default:
        if (c >= ' ') return produced(static_cast<unsigned char>(c));
        break;  // line ends and unknown control characters
    }
  }
}

}  // namespace loopsim
