/*
 * Asks the user, on text screens, for a start-up file and then for a system. askInput opens a
 * macro or batch file, starts a recording, or leads on to the dialog; chooseSystem then asks for
 * process, controller and parameters and puts the answers into the record. Quitting at one of its
 * menu questions is reported by a blank processType, which callers must test before running the
 * system.
 */
#include "loopsim/menus.h"

#include <optional>
#include <string_view>

#include "loopsim/dos_file.h"
#include "loopsim/macro.h"
#include "loopsim/parameter_dialog.h"
#include "loopsim/process.h"
#include "loopsim/texts.h"
#include "pc/clock.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/text.h"

namespace loopsim {
namespace {

constexpr unsigned char ctrlC = 3;

void writeLine(std::string_view utf8 = {}) { pc::writeLn(pc::toCp865(utf8)); }

// A name of nothing but blanks becomes empty and so counts as plain Enter.
std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A menu key: Ctrl-C counts as Q and every other control key, extended keys too, as a blank.
unsigned char menuKey() {
  unsigned char key = pc::readKey();
  // An extended key comes as two reads, and the second must be taken here. Otherwise its scan code
  // would pass as a typed letter: Insert has scan code 82, which is 'R', a valid menu choice.
  if (key == 0) {
    pc::readKey();
    return ' ';
  }
  if (key == ctrlC) return 'Q';
  if (key < ' ') return ' ';
  return key;
}

// Reads keys until one of accepted, echoing each; refused ones are rubbed out with a beep.
unsigned char acceptedKey(std::string_view accepted) {
  for (;;) {
    unsigned char key = menuKey();
    pc::write(std::string_view(reinterpret_cast<const char*>(&key), 1));
    if (accepted.find(static_cast<char>(key)) != std::string_view::npos) return key;
    // The backspace puts the cursor back on the refused character, and the next echo overwrites
    // it.
    pc::write("\a\b");
  }
}

bool chooseProcess(LoopSystem& s) {
  showTitle();
  writeLine("        Vælg Proces");
  const char* lines[] = {
      "        0:   1. ordens proces,          ",
      "        1:   Integraleproces af 1 orden ",
      "        2:   Integraleproces af 2 orden ",
      "        3:   Integraleproces af 3 orden ",
      "        M:   DC motor med moment ",
      "        G:   Kugle på gardinstang",
      "        R:   0-proces => fejl=reference   for afprøvning af controler,",
      "        E:   ekstern brugerdefineret proces - kræver programmering,",
      "        Q:   afslut",
  };
  for (const char* line : lines) {
    writeLine(line);
    writeLine();
  }
  pc::write("        Indtast procestype : ");
  // S, the special integral process, is not in the menu but taken.
  unsigned char key = acceptedKey("0123EGMQRSegmqrs");
  if (key == 'Q' || key == 'q') {
    s.processType = ' ';
    return false;
  }
  // Only r is made upper case. The other letters stay as typed, so code that tests processType
  // meets both 'E' and 'e', or 'G' and 'g'.
  s.processType = key == 'r' ? 'R' : static_cast<char>(key);
  return true;
}

bool chooseController(LoopSystem& s) {
  showTitle();
  const char* lines[] = {
      "        Vælg controler:",
      "        I:   Intern PIDXYZVQ-controler",
      "        E:   Ekstern brugerdefineret controler - kræver programmering",
      "        R:   Reference controler - for afprøvning af proces",
      "        Q:   afslut",
  };
  for (const char* line : lines) {
    writeLine(line);
    writeLine();
  }
  pc::write("        Indtast controlertype: ");
  switch (acceptedKey("EIQReiqr")) {
    case 'E':
    case 'e': s.controllerType = 'E'; return true;
    case 'R':
    case 'r': s.controllerType = 'R'; return true;
    // Quitting blanks the process type, not the controller type, because that is the field the
    // callers look at.
    case 'Q':
    case 'q': s.processType = ' '; return false;
    default: s.controllerType = 'I'; return true;
  }
}

constexpr std::size_t maxNameLength = 64;
constexpr const char* badName = "Fejl i filnavn   - tast retur og prøv igen";

// The beep and the message under the question, until Enter.
void refuseName(const char* message) {
  pc::write("\a");
  writeLine(message);
  pc::readLn();
}

// The new macro's name; empty to go back to the question, nothing to end the program.
std::optional<std::string> askRecordingName() {
  writeLine("MacroRecord:");
  pc::write(pc::toCp865("Indtast navn på NY MACROFIL retur for fortryd  (Q=Stop): "));
  std::string name = trimmedRight(pc::readLn(maxNameLength));
  if (name == "Q" || name == "q") return std::nullopt;
  return name;
}

}  // namespace

void showTitle() {
  pc::textMode();
  pc::writeLn(titleLine);
  for (int i = 0; i < 4; ++i) pc::writeLn();
}

StartAnswer askInput() {
  for (;;) {
    showTitle();
    if (macroUnit().recording) writeLine("MacroRecord startet");
    writeLine("Indtast navn på macroinput eller retur for dialog  (Q=Stop): ");
    pc::write("Macrofil ? ");
    std::string name = trimmedRight(pc::readLn(maxNameLength));
    if (name == "Q" || name == "q") return StartAnswer::Stop;
    if (name.empty() || name == "-") return StartAnswer::Dialog;
    if (macroUnit().recording) {
      // The macro state has one file: an input would end the recording without closing it.
      refuseName("Macroinput kan ikke bruges mens der optages macro - tast retur og prøv igen");
    } else if (name == ".....") {
      // Starting a recording does not answer the question. The loop comes round, reports the
      // recording under the title, and Enter then leads to the dialog with the recording running.
      std::optional<std::string> recording = askRecordingName();
      if (!recording) return StartAnswer::Stop;
      if (!recording->empty() && !startRecording(*recording)) refuseName(badName);
    } else {
      FileLookup found = pc::findDosFile(name);
      // The path found by the lookup is opened, not the name as typed. A failed lookup and a
      // failed opening end in the same message and a new question.
      if (found.result == LookupResult::Found && openInput(found.path)) return StartAnswer::Input;
      refuseName(badName);
    }
  }
}

void chooseSystem(LoopSystem& s) {
  // After a quit in the process menu the controller is not asked for; both functions have blanked
  // processType before giving false.
  if (!chooseProcess(s) || !chooseController(s)) return;
  showTitle();
  pc::write(pc::toCp865("        Ønsker du at selv at opsætte systemvariable (J/N): "));
  unsigned char answer = acceptedKey("JjNnQq");
  if (answer == 'Q' || answer == 'q') {
    // The process was already chosen above, so it must be blanked again to count as a quit.
    s.processType = ' ';
    return;
  }
  pc::writeLn();
  if (answer == 'J' || answer == 'j') {
    enterParameters(s);
    return;
  }
  // Without own parameters the process defaults apply. The ball process still needs its rod
  // length, which is set after them so that they cannot overwrite it.
  setProcessDefaults(s);
  if (isBallProcess(s.processType)) setRodLength(s, askRodLength());
}

Real askRodLength() {
  for (;;) {
    writeLine("Indtast gardinstangslængde: ");
    pc::ValResult<double> length = pc::readReal(pc::readLn());
    // Only a number above zero ends the question; 0, -5 or a word gives a beep and the question
    // again.
    if (length.ok() && length.value > 0) return length.value;
    pc::write("\a");
  }
}

void showClosingScreen() {
  showTitle();
  for (int i = 0; i < 3; ++i) pc::writeLn(std::string(60, ' '));
  writeLine("        labkit: et laboratoriesæt til måling og regulering");
  writeLine("        loopsim er slut.");
  // Keeps the closing text on show for a second and a half before returning.
  pc::delay(1500);
}

void showNotes(const std::vector<std::string>& lines) {
  // With nothing to tell, the screen is left alone and no key is awaited, so callers can pass a
  // list without checking it.
  if (lines.empty()) return;
  pc::textMode();
  for (const std::string& line : lines) pc::writeLn(line);
  pc::writeLn();
  writeLine("Tast en tast for at fortsætte");
  // Takes the scan code of an extended key too, so that it does not answer the next question.
  if (pc::readKey() == 0) pc::readKey();
}

}  // namespace loopsim
