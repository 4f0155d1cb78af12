/*
 * Writes a run as comma-separated lines to the first unused .PRN name. writeGraphLog finds the
 * name and creates the file, then writeLog sets the system up again from sample 0 and steps it
 * through, so logging changes the caller's LoopSystem. Write results are gathered to the end, and
 * a log that could not be stored in full is deleted.
 */
#include "loopsim/graph_log.h"

#include <cstdio>

#include "graphwin/graph_window.h"
#include "loopsim/parameter_line.h"
#include "loopsim/system_setup.h"
#include "pc/numtext.h"

namespace loopsim {
namespace {

constexpr std::size_t nameLength = 8;

void showStatus(const std::string& text) { graphwin::showStatus(graphwin::unitWindow(), text); }

// Pads up to eight characters but never shortens the number: "0Log" with 12 gives 0Log0012.PRN.
std::string logName(const std::string& base, int k) {
  std::string digits = std::to_string(k);
  std::size_t width = base.size() < nameLength ? nameLength - base.size() : 0;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return base + digits + ".PRN";
}

bool writeLog(TextFile& file, LoopSystem& s) {
  bool ok = writeLine(file, parameterHeaderLine()) && writeLine(file, parameterLine(s)) && writeLine(file) &&
            writeLine(file, graphLogHeaderLine());
  // Taken before the set-up below moves the window to 0: first sample 100 with 200 samples gives
  // 300 lines.
  int count = s.firstSample + s.samples;
  setUpSystem(s, s.processType, s.controllerType, s.Tentered, 0, count);
  for (int i = 1; i <= count; ++i) {
    startSample(s);
    // The line is written before the sub-steps, so it holds the values right after startSample.
    // The write stands left of && and is tried even after an earlier failure.
    ok = writeLine(file, graphLogLine(s)) && ok;
    // Counts from 1 because finishSample ends the sample: with subSteps 10 there are nine calls
    // here.
    for (int k = 1; k < s.subSteps; ++k) stepWithinSample(s);
    finishSample(s);
  }
  return ok;
}

}  // namespace

std::optional<std::string> freeLogName(const std::string& base, const std::function<LookupResult(const std::string&)>& lookup) {
  for (int k = 0; k < logNames; ++k) {
    std::string name = logName(base, k);
    switch (lookup(name)) {
      case LookupResult::NotFound: return name;
      // A failed lookup ends the search, since it leaves open whether the name is taken.
      case LookupResult::Failed: return std::nullopt;
      case LookupResult::Found: break;
    }
  }
  return std::nullopt;
}

std::string graphLogHeaderLine() {
  std::string line;
  // Each heading is filled to nine characters, to match the space or comma and the eight-wide
  // number in graphLogLine.
  for (const char* name : {"n ", "t ", "R ", "C ", "E ", "M ", "Mp ", "Mi ", "Md ", "O "})
    line += std::string(9 - std::string_view(name).size(), ' ') + name;
  return line;
}

std::string graphLogLine(const LoopSystem& s) {
  std::string line = " " + pc::formatInt(s.n, 8);
  for (Real x : {s.t, s.R, s.C, s.E, s.M, s.Mp, s.Mi, s.Md, s.O}) line += ',' + pc::formatReal(x, 8, 3);
  return line;
}

void writeGraphLog(LoopSystem& s) {
  std::string base = std::string(1, s.processType) + "Log";
  bool namesLeft = true;
  std::optional<std::string> name = freeLogName(base, [&](const std::string& candidate) {
    LookupResult result = pc::findDosFile(candidate).result;
    // Tells the two empty results of freeLogName apart, so that the message about used-up names
    // does not appear after a failed lookup.
    namesLeft = result != LookupResult::Failed;
    return result;
  });
  if (!name) {
    if (namesLeft) showStatus("LOG kan ikke dannes, alle " + logName(base, 0) + " til " + logName(base, logNames - 1) + " er brugt");
    return;
  }
  TextFile file = createFile(*name);
  if (!file) {
    showStatus("LOG kan ikke dannesder kan ikke skrives til " + *name);
    return;
  }
  showStatus("LOG for graf skrives til " + *name);
  bool written = writeLog(file, s);
  // closeFile stands first so that it runs even when a write has failed; buffered data may fail
  // only at this point.
  written = closeFile(file) && written;
  // What a full disk left of the log goes: the next log takes the same name.
  if (!written) std::remove(name->c_str());
  showStatus((written ? "LOG for graf er gemt i " : "LOG kan ikke dannesder kan ikke skrives til ") + *name);
}

}  // namespace loopsim
