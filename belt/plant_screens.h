#pragma once
// The plant's text screens around a run: the port prompt, the menu, the guide, the entry dialog,
// the frame of the run screen and the counts at its end.
#include <cstdint>

#include "belt/model_parameters.h"
#include "belt/plant_run.h"
#include "ports/port_addresses.h"

namespace belt {

struct PlantPort {
  int comNumber = 1;
  std::uint16_t base = ports::serialBase(1);
};

// Asks for COM1..COM4; the BIOS list gives its address, or the address stays COM1's.
PlantPort askPlantPort();

void showMenu();
// Waits for one of the menu's keys, without echo.
std::uint8_t readMenuKey();

void showGuide(const PlantPort& port);
void runEntryDialog(ModelParameters& p);

void drawRunFrame();
void showRunCounts(const BeltCounts& counts);

}  // namespace belt
