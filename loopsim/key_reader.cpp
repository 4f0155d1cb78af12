/*
 * Gives the program one stream of key bytes, whether they come from the keyboard, a macro being
 * played or a recording. readKey chooses the source from the shared MacroState, and keyWaiting
 * answers for the same sources. An extended key arrives as two bytes, 0 and then its scan code,
 * with the second held in pending between calls.
 */
#include "loopsim/key_reader.h"

#include "graphwin/graph_window.h"
#include "loopsim/macro_keys.h"

namespace loopsim {

pc::Key keyboardKey() {
  pc::Key key{pc::readKey(), 0};
  if (key.ch == 0) key.scan = pc::readKey();
  return key;
}

unsigned char handOut(MacroState& m, pc::Key key) {
  // F1, for example, gives 0 now and its scan code 59 at the next readKey.
  if (key.ch == 0) m.pending = std::string(1, static_cast<char>(key.scan));
  return key.ch;
}

void showMacroStatus(MacroState& m, const std::string& text) {
  m.textShownAt.reset();
  graphwin::showStatus(graphwin::unitWindow(), text);
}

void showMacroText(MacroState& m, const std::string& text) {
  graphwin::GraphWindow& w = graphwin::unitWindow();
  graphwin::showStatus(w, text);
  // The counter is read after the text is shown, so that only later status changes make the text
  // count as replaced.
  m.textShownAt = w.statusChanges;
}

// An empty textShownAt equals no counter value, so the answer is then false.
bool macroTextOnShow(const MacroState& m) { return m.textShownAt == graphwin::unitWindow().statusChanges; }

unsigned char readKey() {
  MacroState& m = macroUnit();
  for (;;) {
    // Pending bytes go first, or another key could come between the 0 and its scan code.
    if (!m.pending.empty()) {
      unsigned char key = static_cast<unsigned char>(m.pending.front());
      m.pending.erase(0, 1);
      return key;
    }
    std::optional<unsigned char> key;
    if (m.recording)
      key = m.suspended ? keyWhileSuspended(m) : recordedKey(m);
    else if (!m.playing || m.fromKeyboard)
      key = handOut(m, keyboardKey());
    else if (m.suspended) {
      pc::Key typed = keyboardKey();
      // The return key resumes playing and is swallowed: key stays empty and the loop asks again.
      // An extended key never matches, as its ch is 0.
      if (typed.ch != 0 && typed.ch == m.returnKey)
        m.suspended = false;
      else
        key = handOut(m, typed);
    } else {
      key = playedKey(m);
    }
    if (key) return *key;
  }
}

bool keyWaiting() {
  const MacroState& m = macroUnit();
  if (!m.pending.empty()) return true;
  // A macro that is playing counts as a waiting key without a look at the keyboard.
  if (m.playing && !m.fromKeyboard && !m.suspended) return true;
  return pc::keyPressed();
}

}  // namespace loopsim
