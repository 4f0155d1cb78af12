#pragma once
// pty:PATH: the port becomes a pseudo-terminal whose other side appears as a link at PATH, for
// programs outside the kit (a terminal program, pyserial, a logger). A pseudo-terminal has no
// modem lines, so the outside's DTR and RTS count as on.
#include <string>

#include "ports/open_result.h"
#include "ports/serial_line.h"

namespace ports {

OpenResult<SerialLine> openPtyLine(const std::string& linkPath);

}  // namespace ports
