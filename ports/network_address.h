#pragma once
// HOST:PORT as a COM port server is named: a host name, an IPv4 address or an IPv6 address in
// brackets, and a TCP port.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ports {

struct NetworkAddress {
  std::string host;  // without the brackets of an IPv6 address
  std::uint16_t port = 0;
  bool operator==(const NetworkAddress&) const = default;
};

std::optional<NetworkAddress> parseNetworkAddress(std::string_view text);

}  // namespace ports
