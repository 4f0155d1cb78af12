/*
 * Splits HOST:PORT and checks both halves, giving back either a complete address or nullopt.
 */
#include "ports/network_address.h"

#include <charconv>

namespace ports {

std::optional<NetworkAddress> parseNetworkAddress(std::string_view text) {
  // The last colon, since an IPv6 host has its own: [::1]:2217 gives [::1] and 2217.
  std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  std::string_view portText = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  else if (host.find(':') != std::string_view::npos)
    return std::nullopt;  // an IPv6 address needs its brackets, or the port cannot be told apart
  if (host.empty() || host.find_first_of("[]/ ") != std::string_view::npos) return std::nullopt;
  unsigned port = 0;
  auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // from_chars stops at the first non-digit, so 22x yields 22 and is refused only because end
  // falls short.
  if (portText.empty() || error != std::errc{} || end != portText.data() + portText.size() || port == 0 ||
      port > 65535)
    return std::nullopt;
  return NetworkAddress{std::string(host), static_cast<std::uint16_t>(port)};
}

}  // namespace ports
