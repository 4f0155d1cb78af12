/*
 * Parses device strings and checks the port, the UART register values and the RTS choice they
 * give, or that no settings come back.
 */
#include "meter/device_string.h"

#include <gtest/gtest.h>

namespace meter {
namespace {

TEST(DeviceString, MeterPortsGiveTheMeterLine) {
  for (auto [text, port] : {std::pair{"COM1:1200,N,7,2,RS,CS,DS,CD", 1}, std::pair{"COM2:1200,N,7,2,RS,CS,DS,CD", 2}}) {
    std::optional<DeviceSettings> s = parseDeviceString(text);
    ASSERT_TRUE(s) << text;
    EXPECT_EQ(s->port, port);
    // The divisor is 115200 / 1200 = 96.
    EXPECT_EQ(s->divisor, 96);
    // 7 data bits give 2 and two stop bits add 4, without parity.
    EXPECT_EQ(s->lineControl, 0x06);
    EXPECT_FALSE(s->raiseRts);
  }
}

TEST(DeviceString, OtherSettings) {
  std::optional<DeviceSettings> s = parseDeviceString("COM3:9600,E,8,1");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->port, 3);
  EXPECT_EQ(s->divisor, 12);
  // 8 data bits give 3 and even parity adds 0x18, with one stop bit.
  EXPECT_EQ(s->lineControl, 0x1B);
  EXPECT_TRUE(s->raiseRts);
}

TEST(DeviceString, RefusesWhatNoUartCanDo) {
  // 1000 baud is refused too, as 115200 / 1000 is no whole number.
  for (const char* text : {"", "COM5:1200,N,7,2", "COM1:1200,N,7", "COM1:1000,N,7,2", "COM1:1200,X,7,2",
                           "COM1:1200,N,9,2", "COM1:1200,N,7,3", "LPT1:1200,N,7,2", "COM1:12x0,N,7,2"})
    EXPECT_FALSE(parseDeviceString(text)) << text;
}

}  // namespace
}  // namespace meter
