#include <gtest/gtest.h>

#include "ports/network_address.h"
#include "ports/port_setting.h"

using namespace ports;

namespace {

TEST(Rfc2217Setting, ServerAddressesAreTaken) {
  struct Case {
    const char* value;
    NetworkAddress address;
  };
  // The brackets come off an IPv6 host, and 65535 is the highest port accepted.
  const Case cases[] = {
      {"rfc2217://127.0.0.1:2217", {"127.0.0.1", 2217}},
      {"rfc2217://meterpi.local:7000", {"meterpi.local", 7000}},
      {"rfc2217://[fe80::1]:65535", {"fe80::1", 65535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SettingResult r = parsePortSetting(PortFamily::Serial, "COM1", c.value);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.setting.kind, PortKind::Rfc2217);
    EXPECT_EQ(parseNetworkAddress(r.setting.target), c.address);
  }
}

TEST(Rfc2217Setting, MalformedAddressesAreRefused) {
  // Among these are ports outside 1 to 65535, trailing text after the digits, and an IPv6 host
  // without brackets, whose last colon would be ambiguous.
  for (const char* value : {"rfc2217://", "rfc2217://host", "rfc2217://:2217", "rfc2217://host:0",
                            "rfc2217://host:65536", "rfc2217://host:22x", "rfc2217://fe80::1:2217",
                            "rfc2217://[]:2217", "rfc2217://a/b:1"})
    EXPECT_EQ(parsePortSetting(PortFamily::Serial, "COM1", value).error,
              "rfc2217:// needs HOST:PORT, such as rfc2217://192.168.1.20:2217")
        << value;
  EXPECT_NE(parsePortSetting(PortFamily::Parallel, "LPT1", "rfc2217://host:2217").error, "")
      << "a COM port server serves serial ports only";
}

}  // namespace
