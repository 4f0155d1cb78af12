/*
 * Hands over the settings reader and openers at once, but leaves port set-up and the bench box to
 * program-start hooks.
 */
#include "wiring/wire_lab.h"

#include <string>

#include "pc/program.h"
#include "pc/settings.h"
#include "ports/port_space.h"
#include "ports/port_wiring.h"
#include "wiring/default_io_box.h"
#include "wiring/lab_settings.h"
#include "wiring/line_openers.h"

namespace wiring {
namespace {

void putBenchBoxOnLpt1() {
  if (std::string problem = attachDefaultIoBox(); !problem.empty())
    pc::reportSettingProblem(problem + "; the bench box is left out.");
}

}  // namespace

void wireLab(BenchBox box) {
  ports::wirePorts({readCurrentPortSettings, lineOpeners()});
  pc::atProgramStart(ports::setUpPorts);
  // Registered after setUpPorts because attachDefaultIoBox relies on the settings read there.
  if (box == BenchBox::OnFreeLpt1) pc::atProgramStart(putBenchBoxOnLpt1);
}

}  // namespace wiring
