/*
 * Sets up the bench wiring, then hands runIokasse to pc::runProgram: start-up, the menu until Q,
 * and the graphics screen closed last.
 */
#include "iokasse/graph_screen.h"
#include "iokasse/menu.h"
#include "iokasse/startup.h"
#include "pc/program.h"
#include "wiring/wire_lab.h"

namespace {

int runIokasse() {
  iokasse::startUp(pc::commandLine());
  iokasse::runMenu();
  iokasse::closeGraphScreen();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab(wiring::BenchBox::OnFreeLpt1);
  return pc::runProgram(pc::ScreenKind::Graphics, argc, argv, runIokasse);
}
