#include "loopsim/macro.h"


#include "loopsim/macro_codes.h"
#include "loopsim/parameter_line.h"

namespace loopsim {
namespace {

constexpr std::size_t signatureLength = 9;
constexpr std::size_t firstLineLength = 20;
constexpr int macroKeyDelay = 2;
constexpr int macroDelayUnit = 2000;
constexpr const char* endLine = "\x03\x03\x03\x03";

// The end line after the last codes written whole, so that a recording cut short by a full disk
// still plays back; without it when the disk has no room for it either.
void endRecording(MacroState& m) {
  if (!cutFile(m.file, m.wholeBytes)) return;
  if (!writeLine(m.file, endLine) || !flushFile(m.file)) cutFile(m.file, m.wholeBytes);
}

}  // namespace

MacroState& macroUnit() {
  static MacroState state;
  return state;
}

void resetMacro() { macroUnit() = MacroState{}; }

bool openInput(const std::string& name) {
  MacroState& m = macroUnit();
  m.keyDelay = macroKeyDelay;
  m.delayUnit = macroDelayUnit;
  m.file = openForReading(name);
  if (!m.file) return false;
  m.inputName = name;
  std::optional<TextLine> first = readLine(m.file, firstLineLength);
  if (first && std::string_view(first->text).substr(0, signatureLength) == macroSignature) {
    m.playing = true;
    m.fromKeyboard = false;
    return true;
  }
  // A batch file has no signature line, so the line just read is already data; opening the file
  // again lets nextSystem begin with it.
  m.file = openForReading(name);
  m.batchOpen = static_cast<bool>(m.file);
  return m.batchOpen;
}

bool startRecording(const std::string& name) {
  MacroState& m = macroUnit();
  m.file = createFile(name);
  m.recording = static_cast<bool>(m.file);
  m.wholeBytes = 0;
  writeThrough(m.file);
  return writeMacroCodes(std::string(macroSignature) + "\r\n");
}

bool writeMacroCodes(std::string_view codes) {
  MacroState& m = macroUnit();
  if (!m.recording) return false;
  if (writeText(m.file, codes) && flushFile(m.file)) {
    m.wholeBytes += static_cast<long>(codes.size());
    return true;
  }
  endRecording(m);
  closeFile(m.file);
  m.recording = m.suspended = false;
  return false;
}

void closeMacro() {
  MacroState& m = macroUnit();
  if (m.recording) endRecording(m);
  closeFile(m.file);
  m.playing = m.recording = m.suspended = m.batchOpen = false;
  m.fromKeyboard = true;
  m.pending.clear();
}

bool inputGiven() { return !macroUnit().inputName.empty(); }

std::string nextSystem(LoopSystem& s) {
  MacroState& m = macroUnit();
  s.processType = ' ';
  std::string skipped;
  if (!m.playing && !m.batchOpen) return skipped;
  if (!readParameterLine(m.file, s, skipped)) {
    s.processType = ' ';
    // A blank rather than an empty name, so that inputGiven still answers true when the systems
    // have run out.
    m.inputName.assign(1, ' ');
  }
  return skipped;
}

bool writeMacroSystem(const std::string& header, const std::string& parameters) {
  const char pauseAndLeave[] = {static_cast<char>(macro::delay), static_cast<char>(macro::controlKey), '[',
                                static_cast<char>(macro::comment), static_cast<char>(macro::comment)};
  return writeMacroCodes(std::string(pauseAndLeave, sizeof pauseAndLeave) + "\r\n" + header + "\r\n" + parameters +
                         "\r\n");
}

}  // namespace loopsim
