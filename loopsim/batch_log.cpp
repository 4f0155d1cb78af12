#include "loopsim/batch_log.h"

#include <cstdio>
#include <string>

#include "graphwin/graph_window.h"
#include "loopsim/dos_file.h"
#include "loopsim/macro.h"
#include "loopsim/parameter_dialog.h"
#include "loopsim/parameter_line.h"
#include "pc/cp865.h"

namespace loopsim {
namespace {

// A message of the program's own (UTF-8 here) and a file name as it is written.
void showStatus(const std::string& text, const std::string& name = {}) {
  graphwin::showStatus(graphwin::unitWindow(), pc::toCp865(text) + name);
}

void saveInMacro(const LoopSystem& s) {
  showStatus("Systemparametre gemmes i macrofil");
  bool saved = writeMacroSystem(parameterHeaderLine(), parameterLine(s));
  showStatus(saved ? "Systemparametre er nu gemt i macrofil" : recordingStopped);
}

// The new file with its header line, or the line appended to the one there.
bool saveInBatchLog(const LoopSystem& s, const std::string& name) {
  FileLookup found = pc::findDosFile(name);
  if (found.result == LookupResult::Failed) return false;
  TextEnd end;
  bool ok = true;
  bool created = found.result == LookupResult::NotFound;
  if (created) {
    showStatus("Systemparametre gemmes i filen: ", name);
    end.file = createFile(name);
    ok = writeLine(end.file, parameterHeaderLine());
  } else {
    showStatus("Systemparametre tilföjes i filen: ", name);
    end = openAtTextEnd(found.path);
    ok = writeText(end.file, end.lineEnd);
  }
  ok = writeLine(end.file, parameterLine(s)) && ok;
  if (end.endMark) ok = writeText(end.file, std::string_view(&endOfText, 1)) && ok;
  ok = closeFile(end.file) && ok;
  // A new file that could not take its lines goes, so that the next one starts with the header.
  if (!ok && created) std::remove(name.c_str());
  return ok;
}

}  // namespace

std::string batchLogName(char processType) { return std::string(1, processType) + "BatchLog.INP"; }

void appendBatchLog(LoopSystem& s) {
  const MacroState& m = macroUnit();
  if (m.recording) {
    saveInMacro(s);
  } else if (!m.playing) {
    std::string name = batchLogName(s.processType);
    if (saveInBatchLog(s, name))
      showStatus("Systemparametre er nu gemt i filen: ", name);
    else
      showStatus("Systemparametre kan ikke gemmes i filen: ", name);
  }
  showParameters(s);
}

}  // namespace loopsim
