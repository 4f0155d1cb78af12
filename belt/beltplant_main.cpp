// beltplant: the conveyor plant, sorted by a controller on the other end of a serial cable.
#include "belt/plant_run.h"
#include "belt/plant_screens.h"
#include "belt/port_plant_io.h"
#include "pc/program.h"
#include "pc/text.h"
#include "wiring/wire_lab.h"

namespace {

void runModel(belt::PlantIo& io, const belt::ModelParameters& params) {
  belt::drawRunFrame();
  belt::PlantRun run{io, params};
  belt::startRun(run);
  belt::runPlant(run);
  belt::showRunCounts(run.counts);
}

int plantMain() {
  belt::PlantPort port = belt::askPlantPort();
  belt::PortPlantIo io(port.base);
  // A run cut short inside a pulse must not leave DTR or RTS high on the cable.
  pc::atProgramExit([lines = belt::PortPlantIo(port.base)]() mutable { lines.writeModemControl(0); });
  belt::ModelParameters params = belt::presetParameters(1);
  for (;;) {
    belt::showMenu();
    std::uint8_t key = belt::readMenuKey();
    switch (key) {
      case '0': belt::showGuide(port); break;
      case '1': case '2': case '3': case '4': params = belt::presetParameters(key - '0'); break;
      case 'I': case 'i': belt::runEntryDialog(params); break;
      case 'S': case 's': runModel(io, params); break;
      default:
        pc::clrScr();
        pc::writeLn("Program afsluttet");
        return 0;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  return pc::runProgram(pc::ScreenKind::Text, argc, argv, plantMain);
}
