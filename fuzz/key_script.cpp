// Key scripts of headless runs.
#include <cstdint>
#include <string_view>

#include "pc/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length is passed along, as libFuzzer's bytes do not end in a zero.
  pc::ParsedScript parsed = pc::parseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)parsed;
  return 0;
}
