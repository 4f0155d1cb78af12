#pragma once
// rfc2217://HOST:PORT: a serial port on another machine, behind a Telnet COM port server such as
// ser2net. Speed, format, DTR, RTS and break go to the server; the modem inputs and line errors
// come back as its notifications. While the server cannot be reached the port is an unplugged
// cable (inputs off, nothing arrives, what is sent is lost) and the line keeps trying to connect.
#include <functional>
#include <string>

#include "ports/network_address.h"
#include "ports/open_result.h"
#include "ports/serial_line.h"

namespace ports {

// Tells the user of a connection lost, come back, or never made; runs on the line's own thread.
using LineNotice = std::function<void(const std::string& message)>;

// Connects at once, so that a program's first characters reach the device; a server that does not
// answer yet is tried again in the background.
OpenResult<SerialLine> openRfc2217Line(const NetworkAddress& address, LineNotice notice);

}  // namespace ports
