// The bench file that LABKIT_IOBOX names; a file that reads is also sampled, as the box would.
#include <cstdint>
#include <string_view>

#include "bench/box_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bench::InputsResult result = bench::parseBoxInputs(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)result;
  return 0;
}
