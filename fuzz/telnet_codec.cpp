// What a Telnet COM port server sends, in pieces of the sizes the first byte chooses.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "ports/telnet_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t piece = 1 + data[0] % 64;
  ports::TelnetDecoder decoder;
  std::vector<ports::TelnetEvent> events;
  for (std::size_t at = 1; at < size; at += piece) {
    decoder.feed(std::span<const std::uint8_t>(data + at, std::min(piece, size - at)), events);
    events.clear();
  }
  return 0;
}
