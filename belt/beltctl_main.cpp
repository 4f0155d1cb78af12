// beltctl: the conveyor plant's controller, answering the plant from COM1's modem-status interrupt.
#include "belt/controller.h"
#include "belt/controller_screen.h"
#include "pc/program.h"
#include "pc/text.h"
#include "ports/ports.h"
#include "wiring/wire_lab.h"

namespace {

int controllerMain() {
  pc::clrScr();
  pc::writeLn("Interrupt-driver instaleres");
  belt::controller().sortingMode.store('a');
  ports::InterruptHandler saved = ports::getInterruptVector(belt::com1::irqVector);
  // Every way out (Esc, Ctrl-Break, a signal) takes the driver off the port and puts the vector back.
  pc::atProgramExit([saved] {
    belt::removeDriver();
    ports::setInterruptVector(belt::com1::irqVector, saved);
  });
  ports::setInterruptVector(belt::com1::irqVector, belt::modemStatusInterrupt);
  belt::installDriver();
  belt::drawControllerScreen();
  belt::runControllerLoop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  return pc::runProgram(pc::ScreenKind::Text, argc, argv, controllerMain);
}
