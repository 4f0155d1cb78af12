#pragma once
// One reading from the meter: open the port, send the request, take the 14-character reply, close.
#include <chrono>
#include <string_view>

#include "meter/meter_frame.h"
#include "meter/serial_port.h"

namespace meter {

// A meter in request mode answers within about a second; twice that leaves room for a slow one.
constexpr std::chrono::milliseconds replyTimeout{2000};

struct MeterResult {
  MeterReading reading;
  SerialError error = SerialError::None;  // anything but None: no reading
};

[[nodiscard]] MeterResult readMeter(std::string_view portString,
                                    std::chrono::milliseconds timeout = replyTimeout);

}  // namespace meter
