#pragma once
// What LABKIT_COMn and LABKIT_LPTn say hangs on a port.
#include <cstddef>
#include <string>
#include <string_view>

namespace ports {

enum class PortKind { Device, Cable, Pty, Rfc2217, IoBox, None };
constexpr std::size_t portKindCount = static_cast<std::size_t>(PortKind::None) + 1;
enum class PortFamily { Serial, Parallel };

struct PortSetting {
  PortKind kind = PortKind::None;
  std::string target;  // device path, cable name, pseudo-terminal link or HOST:PORT of a COM port server
  bool timed = true;   // a serial cable paces characters at the line speed
};

struct [[nodiscard]] SettingResult {
  PortSetting setting;
  std::string error;
};

// portName is "COM1".."COM4" or "LPT1".."LPT4"; value is the variable's text, or null when unset.
// Unset gives a bench cable named after the port, so that two programs on one machine are joined.
SettingResult parsePortSetting(PortFamily family, std::string_view portName, const char* value);

// "LABKIT_COM1=/dev/ttyS0", or "LABKIT_COM1 (unset: cable:com1)" for a default, for messages.
std::string describeSetting(std::string_view portName, const char* value);

}  // namespace ports
