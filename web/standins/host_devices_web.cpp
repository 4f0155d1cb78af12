// A page cannot reach the host's serial and parallel devices, pseudo-terminals or network serial
// servers: a port set to one says so, as a port whose device is missing does, and the program
// goes on without it. The one exception is the serial adapter that the browser lends the page.
#include "ports/ppdev_line.h"
#include "ports/pty_line.h"
#include "ports/rfc2217_line.h"
#include "ports/tty_line.h"
#include "web/standins/web_serial_line.h"

namespace ports {
namespace {

template <typename Line>
OpenResult<Line> notFromAPage(const std::string& what) {
  return OpenResult<Line>::failure(what + " cannot be opened from a web page");
}

}  // namespace

OpenResult<SerialLine> openTtyLine(const std::string& path) {
  if (path == webSerialDevice) return openWebSerialLine();
  return notFromAPage<SerialLine>(path);
}

OpenResult<SerialLine> openPtyLine(const std::string& linkPath) { return notFromAPage<SerialLine>("pty:" + linkPath); }

OpenResult<SerialLine> openRfc2217Line(const NetworkAddress&, LineNotice) {
  return notFromAPage<SerialLine>("a network serial port");
}

OpenResult<ParallelLine> openPpdevLine(const std::string& path) { return notFromAPage<ParallelLine>(path); }

}  // namespace ports
