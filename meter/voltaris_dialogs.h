#pragma once
// The meter simulator's title and dialogs. Every dialog ends the program on ESC or Ctrl-C.
#include <cstdint>
#include <string>

#include "meter/voltaris_state.h"

namespace meter {

void drawTitle();

void chooseOutput();
// The present COM ports from the BIOS list, "1,2" for example.
std::string presentPortList();
int choosePort();
void chooseRange(Voltaris& voltaris);
// True for continuous mode (COMM ON).
bool chooseContinuousMode();

// ESC and Ctrl-C end the program.
bool isEndKey(std::uint8_t key);
// A range key ("1" to "9", "A" to "C", small letters as capitals) as its range number, or 0.
int rangeOfKey(std::uint8_t key);

}  // namespace meter
