#pragma once
// The bus glue: which device answers at which address, and how ports are set up from the
// settings and openers that the wiring gives (port_wiring.h). ports.h is what programs use; this is for the few that
// put a line of their own behind a port (tests, a bench device in the same process).
#include <cstdint>
#include <memory>

#include "ports/parallel_line.h"
#include "ports/port_addresses.h"
#include "ports/serial_line.h"

namespace ports {

// Sets the port space up from the settings, if it is not set up yet; a step of the program start.
void setUpPorts();

// Replaces whatever the settings put behind COMn or LPTn.
void attachSerialLine(int n, std::unique_ptr<SerialLine> line);
void attachParallelLine(int n, std::unique_ptr<ParallelLine> line);

// Closes the line behind LPTn if it is a bench cable's end, which is free again at once; the next
// use of the port joins the cable afresh. For a search that found nothing there: a probe leaves
// every end as it was.
void releaseParallelCable(int n);

// Puts every vector taken back, stops the interrupt thread and closes every line, leaving ttys
// as they were found. Registered as a program exit cleanup when the port space is first used;
// the next use of a port starts afresh from the settings.
void shutdownPorts();

}  // namespace ports
