#include "loopsim/converter_dialog.h"

#include <functional>
#include <optional>
#include <string>

#include "graphwin/graph_window.h"
#include "loopsim/controller.h"
#include "loopsim/key_reader.h"
#include "loopsim/run_keys.h"
#include "pc/cp865.h"
#include "pc/numtext.h"
#include "pc/sound.h"

namespace loopsim {
namespace {

constexpr unsigned char enterKey = 13;
constexpr unsigned char backspaceKey = 8;
constexpr std::size_t shownDigits = 5;

void showStatus(const std::string& text) { graphwin::showStatus(graphwin::unitWindow(), text); }

// A key of the dialog; an extended key counts as one key that no step of the dialog takes.
unsigned char dialogKey() {
  unsigned char key = readKey();
  if (key != 0) return key;
  readKey();
  return 0;
}

bool isIntervalKey(unsigned char key) { return key == 'M' || key == 'm'; }

// The range's upper end as typed; nothing when the entry was left with Esc or Ctrl-C.
std::optional<Real> enterInterval(const std::string& prompt) {
  Real value = 2;
  std::string text;
  for (;;) {
    showStatus(prompt + text);
    unsigned char key = dialogKey();
    if (key == enterKey) return value;
    if (key == escKey || key == ctrlC) return std::nullopt;
    if (key == backspaceKey) {
      if (text.size() >= 2)
        text.pop_back();
      else
        pc::bell();
      continue;
    }
    std::string trial = text + static_cast<char>(key);
    pc::ValResult<double> number = pc::readReal(trial);
    if (key == 0 || !number.ok()) {
      pc::bell();
      continue;
    }
    value = number.value;
    text = trial.substr(0, shownDigits);
  }
}

const std::string resolutionChoice = pc::toCp865("  (1..9,A=12,B=18,C=24,T=1.5, M=sæt interval");

// Asks for the resolution key; M first opens the range entry, whose typed maximum goes to
// takeMaximum, and asks again. Gives the key that ended the question.
unsigned char askConverter(const std::string& question, const std::string& intervalPrompt,
                           const std::function<void(Real)>& takeMaximum) {
  for (;;) {
    showStatus(question);
    unsigned char key = dialogKey();
    if (!isIntervalKey(key)) return key;
    std::optional<Real> max = enterInterval(intervalPrompt);
    showStatus(std::string(32, ' '));
    if (!max) return key;
    takeMaximum(*max);
  }
}

}  // namespace

void daDialog(LoopSystem& s, bool positive) {
  std::string question = std::string(positive ? "Angiv Positiv DA-conveter" : "Angiv DA-conveter") + resolutionChoice;
  unsigned char key = askConverter(question, "Indtast  D/A-converter interval (max): ", [&](Real max) { s.daMax = max; });
  showStatus(std::string(32, ' '));
  if (s.daMax < 0.00000000001) s.daMax = 2;
  s.daMin = positive ? 0 : -s.daMax;
  s.daConverter.init(s.daMax, s.daMin, s.daConverter.bits());
  if (std::optional<Real> bits = resolutionOfKey(key)) s.daConverter.init(s.daMax, s.daMin, *bits);
  s.daType = 'A';
}

void adDialog(LoopSystem& s) {
  std::string question = std::string("Angiv AD-conveter") + resolutionChoice;
  unsigned char key = askConverter(question, "Indtast  A/D-converter interval (max): ", [&](Real max) {
    Real value = max < 0.000000001 ? 2 : max;
    s.adMax = value;
    s.adMin = -value;
    s.adConverter.init(s.adMax, s.adMin, s.adConverter.bits());
  });
  showStatus(std::string(32, ' '));
  if (std::optional<Real> bits = resolutionOfKey(key)) s.adConverter.init(s.adMax, s.adMin, *bits);
  s.adType = 'D';
}

}  // namespace loopsim
