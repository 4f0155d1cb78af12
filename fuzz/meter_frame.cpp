// A meter's reply as the reading PC takes it apart.
#include <cstdint>
#include <string_view>

#include "meter/meter_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view frame(reinterpret_cast<const char*>(data), size);
  meter::MeterReading reading = meter::parseMeterFrame(frame);
  (void)reading;
  (void)meter::leadingNumber(frame);
  return 0;
}
