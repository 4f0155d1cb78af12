#pragma once
// The one table from a port setting's kind to what opens its line: Linux devices, pseudo-terminals
// and COM port servers from ports/, the cables and the I/O box from bench/.
#include "ports/port_wiring.h"

namespace wiring {

ports::OpenerTable lineOpeners();

}  // namespace wiring
