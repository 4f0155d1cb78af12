/*
 * Turns the LABKIT variables into one LabSettings value, and keeps the last one read for the rest
 * of the program to consult.
 */
#include "wiring/lab_settings.h"

#include <string>

#include "pc/settings.h"

namespace wiring {
namespace {

LabSettings& current() {
  static LabSettings settings;
  return settings;
}

std::string textOf(const std::string& variable) {
  const char* text = pc::settingText(variable.c_str());
  return text ? text : "";
}

ports::PortEntry portEntry(ports::PortFamily family, const std::string& portName) {
  ports::PortEntry entry{textOf("LABKIT_" + portName), {}};
  // Empty text is passed as null, so a variable set to nothing counts as unset.
  entry.parsed = ports::parsePortSetting(family, portName, entry.text.empty() ? nullptr : entry.text.c_str());
  return entry;
}

}  // namespace

LabSettings readLabSettings() {
  LabSettings settings;
  for (int n = 1; n <= ports::serialPortCount; ++n)
    settings.ports.serial[n - 1] = portEntry(ports::PortFamily::Serial, "COM" + std::to_string(n));
  for (int n = 1; n <= ports::parallelPortCount; ++n)
    settings.ports.parallel[n - 1] = portEntry(ports::PortFamily::Parallel, "LPT" + std::to_string(n));
  settings.ioBox = {textOf("LABKIT_IOBOX"), textOf("LABKIT_IOBOX_DA")};
  return settings;
}

const LabSettings& currentSettings() { return current(); }

ports::PortSettings readCurrentPortSettings() {
  // Overwrites the stored object in place, so references from currentSettings() stay valid but
  // show the new values.
  current() = readLabSettings();
  return current().ports;
}

}  // namespace wiring
