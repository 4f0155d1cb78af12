/*
 * Checks how the text of a port setting becomes a kind of backend, a target and a timing flag. The
 * port family decides which forms are allowed. An empty error marks success, and a refused value
 * gives an error text.
 */
#include "ports/port_setting.h"

#include <gtest/gtest.h>

using namespace ports;

namespace {

TEST(PortSetting, ValuesGiveTheirBackend) {
  struct Case {
    PortFamily family;
    const char* value;
    PortKind kind;
    std::string target;
    bool timed;
  };
  // An unset and an empty value both fall back on a cable named after the port in lower case, so
  // COM2 gives com2. In cable:fast,untimed the part after the comma clears timed and does not
  // become part of the name.
  const Case cases[] = {
      {PortFamily::Serial, nullptr, PortKind::Cable, "com2", true},
      {PortFamily::Serial, "", PortKind::Cable, "com2", true},
      {PortFamily::Serial, "/dev/ttyUSB0", PortKind::Device, "/dev/ttyUSB0", true},
      {PortFamily::Serial, "cable:bench-1", PortKind::Cable, "bench-1", true},
      {PortFamily::Serial, "cable:fast,untimed", PortKind::Cable, "fast", false},
      {PortFamily::Serial, "pty:/tmp/meter", PortKind::Pty, "/tmp/meter", true},
      {PortFamily::Serial, "none", PortKind::None, "", true},
      {PortFamily::Parallel, "iobox", PortKind::IoBox, "", true},
      {PortFamily::Parallel, "/dev/parport0", PortKind::Device, "/dev/parport0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    SettingResult r = parsePortSetting(c.family, c.family == PortFamily::Serial ? "COM2" : "LPT1", c.value);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.setting.kind, c.kind);
    EXPECT_EQ(r.setting.target, c.target);
    EXPECT_EQ(r.setting.timed, c.timed);
  }
}

TEST(PortSetting, MalformedValuesAreRefused) {
  // iobox is refused for a serial port and pty for a parallel one, kinds are matched with their
  // case, and cable:,untimed fails because nothing is left for the name.
  const std::pair<PortFamily, const char*> cases[] = {
      {PortFamily::Serial, "ttyS0"},         {PortFamily::Serial, "cable:"},
      {PortFamily::Serial, "cable:a/b"},     {PortFamily::Serial, "pty:"},
      {PortFamily::Serial, "iobox"},         {PortFamily::Parallel, "pty:/tmp/x"},
      {PortFamily::Serial, "cable:,untimed"}, {PortFamily::Serial, "None"},
  };
  for (auto [family, value] : cases) EXPECT_NE(parsePortSetting(family, "COM1", value).error, "") << value;
}

TEST(PortSetting, DescriptionNamesTheVariableAndItsValue) {
  EXPECT_EQ(describeSetting("COM1", "/dev/ttyS9"), "LABKIT_COM1=/dev/ttyS9");
  EXPECT_EQ(describeSetting("LPT2", nullptr), "LABKIT_LPT2 (unset: cable:lpt2)");
}

}  // namespace
