#pragma once
// Macro files: the keys of the run screen recorded with pauses, delays, texts for the class,
// comments and embedded systems, and played back later; and the batch file given at start-up
// instead of a macro. One macro state exists for the program.
#include <optional>
#include <string>
#include <string_view>

#include "loopsim/dos_file.h"
#include "loopsim/loop_system.h"

namespace loopsim {

struct MacroState {
  std::string pending;  // keys produced but not yet handed out
  TextFile file;        // the macro, or the batch file
  std::string inputName;
  bool playing = false;
  bool recording = false;
  bool suspended = false;    // recording paused, or playback waiting for its return key
  bool fromKeyboard = true;  // playback has handed over to the keyboard
  unsigned char returnKey = 0;
  int keyDelay = 0;     // ms after each character read from a macro
  int delayUnit = 1000;  // ms per delay entry
  bool batchOpen = false;
  long wholeBytes = 0;  // the recording up to its last codes written whole
  std::optional<int> textShownAt;  // the status line's change count when a macro text was put there
};

MacroState& macroUnit();
// Back to the state at program start; an open file is closed without its end mark.
void resetMacro();

// The first line of every macro file.
constexpr const char* macroSignature = "\x01\x02MACRO\x02\x01";

// Thrown from the key reader when the macro ends the program: its end was read, or Ctrl-C ended
// a pause. The main program goes on to its closing screen.
struct MacroEndsProgram {};

// Opens the start-up file: played back when it is a macro, else read as a batch file. False when
// it cannot be opened.
bool openInput(const std::string& name);
// Creates name and records into it from now on; false when it cannot be written.
bool startRecording(const std::string& name);
// Writes codes into the macro being recorded, straight through to the disk. When the file cannot
// take them (a full disk) the recording ends after the codes written whole before them, with its
// end line where it fits, and false is returned.
bool writeMacroCodes(std::string_view codes);
// What the status line says when a recording ended because its file could not be written.
constexpr const char* recordingStopped = "MacroRecord stoppet: macrofil kan ikke skrives";
// Ends recording (with the end mark) or playback and closes the file.
void closeMacro();

// Whether the systems come from a start-up file rather than from the menus.
bool inputGiven();
// The next system from the macro or batch file; leaves processType blank when there is none.
// Gives why a system line on the way was skipped, or nothing.
std::string nextSystem(LoopSystem& s);

// The macro entry that the batch-log key writes while recording: a pause, Esc and an empty comment
// on a line of their own, then the system's header and parameter lines; all of it or none.
bool writeMacroSystem(const std::string& header, const std::string& parameters);

}  // namespace loopsim
