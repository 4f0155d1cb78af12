#pragma once
// Every LABKIT_* setting of the ports and the bench, parsed from the program's settings as the port
// space is set up (at the program start), with what cannot be used in each.
#include "bench/io_box_line.h"
#include "ports/port_wiring.h"

namespace wiring {

struct LabSettings {
  ports::PortSettings ports;  // LABKIT_COM1..4, LABKIT_LPT1..4
  bench::IoBoxFiles ioBox;    // LABKIT_IOBOX, LABKIT_IOBOX_DA
};

LabSettings readLabSettings();

// What the last set-up of the port space read; nothing set before the first.
const LabSettings& currentSettings();
// Reads the settings anew, keeps them as the current ones and gives the ports' part.
ports::PortSettings readCurrentPortSettings();

}  // namespace wiring
