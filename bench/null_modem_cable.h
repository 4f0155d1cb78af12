#pragma once
// The bench null-modem cable: two serial ports in two processes joined through shared memory.
// DTR goes to the other side's DSR, RTS to CTS, and characters to the other side's receiver.
#include <optional>
#include <string>

#include "bench/cable_end.h"
#include "ports/open_result.h"
#include "ports/serial_line.h"

namespace bench {

// timed: characters take their time on the wire (10 bits at 1200 baud: 8.3 ms) and reach the
// receiver at that pace in its own time, so that a receiver the host runs late loses none; it
// overruns when its program does not read in time. Untimed, they arrive as fast as they are taken.
// refused is told if the end is lost before it is taken (bench/cable_end.h).
ports::OpenResult<ports::SerialLine> openNullModemEnd(const std::string& name, bool timed,
                                                      EndRefused refused = [](const std::string&) {});

// Empty when the cable has an end for this program; else why not.
std::string nullModemCableRefusal(const std::string& name);

// When the last line change of each end of the cable was made, this process's end first: an
// answer's time measured on the cable's own record. Empty when this process has no end of it.
struct LastLineChanges {
  ports::Clock::time_point own;
  ports::Clock::time_point far;
};
std::optional<LastLineChanges> lastLineChanges(const std::string& name);

}  // namespace bench
