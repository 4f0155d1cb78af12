/*
 * Turns the program's settings into parsed port entries and box file names, and keeps the latest
 * reading in one static object shared by the functions below.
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

ports::PortEntry portEntry(ports::PortFamily family, const std::string& portName, const std::string& text) {
  ports::PortEntry entry{text, {}};
  // An empty text goes to the parser as null, so the parser never gets an empty string.
  entry.parsed = ports::parsePortSetting(family, portName, entry.text.empty() ? nullptr : entry.text.c_str());
  return entry;
}

}  // namespace

LabSettings readLabSettings() {
  const pc::Settings& given = pc::settings();
  LabSettings settings;
  for (int n = 1; n <= ports::serialPortCount; ++n)
    settings.ports.serial[n - 1] = portEntry(ports::PortFamily::Serial, "COM" + std::to_string(n), given.com[n - 1]);
  for (int n = 1; n <= ports::parallelPortCount; ++n)
    settings.ports.parallel[n - 1] =
        portEntry(ports::PortFamily::Parallel, "LPT" + std::to_string(n), given.lpt[n - 1]);
  settings.ioBox = {given.ioBox, given.ioBoxDa};
  return settings;
}

const LabSettings& currentSettings() { return current(); }

ports::PortSettings readCurrentPortSettings() {
  // Assigned in place, so a reference from currentSettings() stays valid and shows the new values.
  current() = readLabSettings();
  return current().ports;
}

}  // namespace wiring
