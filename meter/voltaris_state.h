#pragma once
// What the meter simulator keeps for the whole program.
#include "meter/meter_memory.h"
#include "meter/meter_port.h"
#include "meter/meter_values.h"
#include "pc/clock.h"

namespace meter {

constexpr int startRange = 8;  // Mohm

struct Voltaris {
  int portNumber = 1;
  MeterPort port;
  MeterFrame rangeTemplate = frameTemplate(startRange);
  SineSource sine;
  MeterMemory memory;
  pc::Random random;
};

}  // namespace meter
