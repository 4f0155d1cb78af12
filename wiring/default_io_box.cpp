/*
 * Decides from the settings whether LPT1 gets the bench box, then opens and attaches it; an empty
 * result means attached or not wanted.
 */
#include "wiring/default_io_box.h"

#include "ports/port_space.h"
#include "ports/setting_report.h"

namespace wiring {

bool wantsDefaultIoBox(const LabSettings& settings) {
  if (!settings.ports.parallel[0].text.empty()) return false;
  for (const ports::PortEntry& entry : settings.ports.parallel)
    if (entry.text == "iobox") return false;
  return true;
}

std::string attachDefaultIoBox() {
  ports::setUpPorts();  // and with it the settings read
  if (!wantsDefaultIoBox(currentSettings())) return {};
  ports::OpenResult<ports::ParallelLine> opened =
      bench::openIoBoxLine(currentSettings().ioBox, ports::reportSettingProblem);
  if (!opened) return opened.error;
  // Ports count from 1 here, but from 0 in the settings array.
  ports::attachParallelLine(1, std::move(opened.line));
  return {};
}

}  // namespace wiring
