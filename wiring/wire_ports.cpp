// The port space is given its settings and its openers before the program first uses it: the
// program start sets it up (pc::atProgramStart), and a test's first port access does.
#include "ports/port_wiring.h"
#include "wiring/lab_settings.h"
#include "wiring/line_openers.h"

namespace wiring {
namespace {

[[maybe_unused]] const bool portsWired = (ports::wirePorts({readCurrentPortSettings, lineOpeners()}), true);

}  // namespace
}  // namespace wiring
