#include "graphwin/graphics_start.h"
#include "loopsim/colour_table.h"
#include "loopsim/hooks.h"
#include "loopsim/loop_system.h"
#include "loopsim/macro.h"
#include "loopsim/menus.h"
#include "loopsim/run_screen.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace {

loopsim::ExternalHooks startHooks() {
  const std::string& path = pc::settings().loopsimHooks;
  if (path.empty()) return loopsim::defaultHooks();
  loopsim::HooksLoad load = loopsim::loadHooks(path);
  loopsim::showNotes(load.messages);
  return load.hooks;
}

// The main cycle: a system from the menus or from the start-up file, its run, the next one.
void runSystems(loopsim::LoopSystem& system) {
  loopsim::GraphSelection selection;
  for (;;) {
    loopsim::resetToDefaults(system);
    std::string skipped;
    if (loopsim::inputGiven())
      skipped = loopsim::nextSystem(system);
    else
      loopsim::chooseSystem(system);
    if (system.processType == ' ') {
      if (!skipped.empty()) loopsim::showNotes({skipped});
      return;
    }
    if (loopsim::runSystem(system, selection, skipped)) return;
  }
}

int runLoopsim() {
  // One system record for the whole run: parameters survive a run until the next system.
  static loopsim::LoopSystem system;
  system.hooks = startHooks();
  loopsim::setColourTable(system.colours, true);
  loopsim::resetMacro();
  // A macro being recorded gets its end line on every way out, a signal or a closed window too.
  pc::atProgramExit(loopsim::closeMacro);
  loopsim::StartAnswer answer = loopsim::askInput();
  if (answer != loopsim::StartAnswer::Stop) {
    try {
      runSystems(system);
    } catch (const loopsim::MacroEndsProgram&) {
      graphwin::stopGraphics();
    }
  }
  loopsim::closeMacro();
  if (answer != loopsim::StartAnswer::Stop) loopsim::showClosingScreen();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pc::runProgram(pc::ScreenKind::Graphics, argc, argv, runLoopsim); }
