#pragma once
// The bench parallel link cable: data bits 0 to 4 of each side reach ERROR, SELECT, PAPER END,
// ACK and BUSY of the other, with the ACK interrupt on the rising edge.
#include <string>

#include "bench/cable_end.h"
#include "ports/open_result.h"
#include "ports/parallel_line.h"

namespace bench {

// refused is told if the end is lost before it is taken (bench/cable_end.h).
ports::OpenResult<ports::ParallelLine> openLinkCableEnd(const std::string& name,
                                                        EndRefused refused = [](const std::string&) {});

// Empty when the cable has an end for this program; else why not.
std::string linkCableRefusal(const std::string& name);

// The status pins one side sees for the other side's data pins.
constexpr std::uint8_t statusFromPeerData(std::uint8_t data) {
  return static_cast<std::uint8_t>((data & 0x1F) << 3);
}

}  // namespace bench
