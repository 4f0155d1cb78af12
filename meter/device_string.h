#pragma once
// The serial device strings that name a port and its line settings, "COM1:1200,N,7,2,RS,CS,DS,CD":
// port, speed, parity, data bits, stop bits, then options. RS keeps RTS low; CS, DS and CD
// without a number mean the handshake lines are not waited for, which is all this layer does.
#include <cstdint>
#include <optional>
#include <string_view>

namespace meter {

struct DeviceSettings {
  int port = 1;  // COM1 to COM4
  std::uint16_t divisor = 96;
  std::uint8_t lineControl = 0x06;
  bool raiseRts = false;
};

std::optional<DeviceSettings> parseDeviceString(std::string_view text);

}  // namespace meter
