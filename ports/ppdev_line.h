#pragma once
// A Linux parallel port through ppdev (/dev/parport0): the port is claimed for the program's
// run, the pins set and read with the PPW*/PPR* calls, and the ACK interrupt arrives through
// poll() and is counted off with PPCLRIRQ. The port needs an IRQ in the kernel for that.
#include <cstdint>
#include <string>

#include "ports/open_result.h"
#include "ports/parallel_line.h"

namespace ports {

OpenResult<ParallelLine> openPpdevLine(const std::string& path);

// ppdev speaks in PC register values, the line interface in pin levels; the card's inverters lie
// between them (STROBE, AUTO FEED and SELECT IN out, BUSY in).
std::uint8_t ppdevControlOf(std::uint8_t controlPins);
std::uint8_t statusPinsOf(std::uint8_t ppdevStatus);

}  // namespace ports
