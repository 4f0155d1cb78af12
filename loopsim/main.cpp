/*
 * Runs the simulator as a cycle of reset, menu choice and run, until the menus leave the process
 * type blank or runSystem returns true. The hooks are loaded once before the cycle, and the reset
 * before each system leaves them in place.
 */
#include <cstdlib>

#include "loopsim/colour_table.h"
#include "loopsim/hooks.h"
#include "loopsim/loop_system.h"
#include "loopsim/menus.h"
#include "loopsim/run_screen.h"
#include "pc/program.h"

namespace {

loopsim::ExternalHooks startHooks() {
  const char* path = std::getenv(loopsim::hooksSetting);
  // An empty setting counts as none.
  if (!path || !*path) return loopsim::defaultHooks();
  loopsim::HooksLoad load = loopsim::loadHooks(path);
  loopsim::showNotes(load.messages);
  return load.hooks;
}

int runLoopsim() {
  // One system record for the whole run: parameters survive a run until the next system.
  static loopsim::LoopSystem system;
  loopsim::GraphSelection selection;
  system.hooks = startHooks();
  loopsim::setColourTable(system.colours, true);
  // Stopping at this question skips the closing screen.
  if (loopsim::askInput() == loopsim::StartAnswer::Stop) return 0;
  for (;;) {
    loopsim::resetToDefaults(system);
    loopsim::chooseSystem(system);
    if (system.processType == ' ') break;
    if (loopsim::runSystem(system, selection)) break;
  }
  loopsim::showClosingScreen();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return pc::runProgram(pc::ScreenKind::Graphics, argc, argv, runLoopsim); }
