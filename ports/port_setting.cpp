/*
 * Turns the text of a port variable into a PortSetting, or into an error sentence for the user; an
 * empty error means success. parsePortSetting tries the accepted forms in turn and leaves cable
 * names to cableSetting. A form that belongs to the other port family falls through to the last
 * error, which lists what this family takes. Nothing is opened here, so a well-formed setting may
 * still fail later.
 */
#include "ports/port_setting.h"

#include <cctype>

#include "ports/network_address.h"

namespace ports {
namespace {

constexpr std::string_view cablePrefix = "cable:";
constexpr std::string_view ptyPrefix = "pty:";
constexpr std::string_view rfc2217Prefix = "rfc2217://";
constexpr std::string_view untimedSuffix = ",untimed";
constexpr std::size_t maxCableName = 64;

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Cable names become file names in /dev/shm.
bool validCableName(std::string_view name) {
  if (name.empty() || name.size() > maxCableName) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// rest is what follows "cable:": the name, and ",untimed" if the characters are not to be paced.
SettingResult cableSetting(std::string_view rest) {
  PortSetting s{PortKind::Cable, {}, true};
  // Removed before the name is checked, because its comma would be refused: lab1,untimed gives
  // target lab1 with timed false.
  if (rest.ends_with(untimedSuffix)) {
    s.timed = false;
    rest.remove_suffix(untimedSuffix.size());
  }
  if (!validCableName(rest))
    return {{}, "a cable name is 1 to 64 letters, digits, '-', '_' or '.', optionally followed by ,untimed"};
  s.target = rest;
  return {s, {}};
}

}  // namespace

SettingResult parsePortSetting(PortFamily family, std::string_view portName, const char* value) {
  bool serial = family == PortFamily::Serial;
  if (!value || !*value) return {{PortKind::Cable, lowerCase(portName), true}, {}};
  std::string_view text(value);
  if (text == "none") return {{PortKind::None, {}, true}, {}};
  if (text.starts_with(cablePrefix)) return cableSetting(text.substr(cablePrefix.size()));
  if (serial && text.starts_with(ptyPrefix)) {
    std::string_view path = text.substr(ptyPrefix.size());
    if (path.empty()) return {{}, "pty: needs the path where the other side is to appear"};
    return {{PortKind::Pty, std::string(path), true}, {}};
  }
  if (serial && text.starts_with(rfc2217Prefix)) {
    std::string_view address = text.substr(rfc2217Prefix.size());
    // Parsed only as a check; the target keeps the text as written, brackets included.
    if (!parseNetworkAddress(address)) return {{}, "rfc2217:// needs HOST:PORT, such as rfc2217://192.168.1.20:2217"};
    return {{PortKind::Rfc2217, std::string(address), true}, {}};
  }
  if (!serial && text == "iobox") return {{PortKind::IoBox, {}, true}, {}};
  // An empty value has already returned, so front() has a character to read.
  if (text.front() == '/') return {{PortKind::Device, std::string(text), true}, {}};
  return {{},
          serial ? "expected a device path such as /dev/ttyUSB0, cable:NAME, pty:PATH, rfc2217://HOST:PORT or none"
                 : "expected a device path such as /dev/parport0, cable:NAME, iobox or none"};
}

std::string describeSetting(std::string_view portName, const char* value) {
  std::string variable = "LABKIT_" + std::string(portName);
  // Repeats the default that parsePortSetting picks for an unset or empty value; the two must
  // change together.
  if (!value || !*value) return variable + " (unset: cable:" + lowerCase(portName) + ")";
  return variable + "=" + value;
}

}  // namespace ports
