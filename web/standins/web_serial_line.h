#pragma once
// A COM port on a serial adapter of the computer, which the browser lends the page through its
// Web Serial API once the user has chosen it in the panel. The port setting names it as this device.
#include <string_view>

#include "ports/open_result.h"
#include "ports/serial_line.h"

namespace ports {

inline constexpr std::string_view webSerialDevice = "/dev/webserial";

OpenResult<SerialLine> openWebSerialLine();

}  // namespace ports
