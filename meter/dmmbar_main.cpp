// dmmbar: reads a digital multimeter over a serial port, shows, compares, prints and records readings.
#include "meter/dmmbar_console.h"
#include "pc/program.h"
#include "wiring/wire_lab.h"

namespace {

int runDmmbar() {
  meter::Dmmbar dmmbar;
  meter::runConsole(dmmbar);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  return pc::runProgram(pc::ScreenKind::Text, argc, argv, runDmmbar);
}
