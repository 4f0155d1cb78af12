// What a terminal sends, in pieces of the sizes the first byte chooses, with time going by between
// them so that unfinished sequences also expire.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "pc/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t piece = 1 + data[0] % 16;
  pc::KeyDecoder decoder;
  pc::KeyDecoder::Clock::time_point now{};
  const char* bytes = reinterpret_cast<const char*>(data);
  for (std::size_t at = 1; at < size; at += piece) {
    decoder.feed(std::string_view(bytes + at, std::min(piece, size - at)), now);
    now += std::chrono::milliseconds(data[at] % 100);
    decoder.expire(now);
  }
  decoder.expire(now + pc::KeyDecoder::escTimeout);
  return 0;
}
