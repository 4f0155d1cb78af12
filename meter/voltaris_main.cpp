// voltaris: a PC that answers like the kit's digital multimeter, with made-up readings.
#include "meter/voltaris_dialogs.h"
#include "meter/voltaris_modes.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"
#include "wiring/wire_lab.h"

namespace {

// Output and port are chosen once; range and mode are asked anew each round, until an end key
// follows a run. One Voltaris serves all rounds, so its sine and memory carry over into the next.
int runSimulator() {
  meter::Voltaris v;
  meter::chooseOutput();
  v.portNumber = meter::choosePort();
  for (;;) {
    meter::chooseRange(v);
    bool continuous = meter::chooseContinuousMode();
    meter::drawTitle();
    pc::gotoXY(30, 10);
    pc::write(continuous ? "  COMM      " : "  COMM OFF  ");
    meter::setUpUart(v.port, v.portNumber);
    if (continuous) {
      meter::runContinuousMode(v);
    } else {
      meter::runRequestMode(v);
    }
    v.port = meter::MeterPort{};
    // The key that ended the run is still unread; left there, the next dialog would take it as its
    // answer.
    std::uint8_t key = pc::readKey();
    if (key == 0) pc::readKey();
    if (meter::isEndKey(key)) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  return pc::runProgram(pc::ScreenKind::Text, argc, argv, runSimulator);
}
