// pinwise: tests a parallel port and a parallel link cable, and passes bytes over it.
#include <cctype>

#include "pc/program.h"
#include "pc/text.h"
#include "porttools/pinwise_modes.h"
#include "porttools/pinwise_screens.h"
#include "wiring/wire_lab.h"

namespace {

int runPinwise() {
  for (;;) {
    // Upper-casing lets small letters choose too; an unknown key just brings the menu back.
    switch (std::toupper(porttools::showMenu())) {
      // The port is asked for before the mode starts, so Esc or an undefined port ends the program
      // without entering the mode. The same holds for the three cases below.
      case 'T': porttools::runCableTest(porttools::choosePort()); break;
      case 'S': porttools::runSender(porttools::choosePort()); break;
      case 'R': porttools::runReceiver(porttools::choosePort()); break;
      case 'P': porttools::runSignalTest(porttools::choosePort()); break;
      case 'Q':
        pc::writeLn();
        pc::writeLn();
        pc::writeLn("Program afsluttet");
        return 0;
      default: break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  return pc::runProgram(pc::ScreenKind::Text, argc, argv, runPinwise);
}
