#include "meter/read_meter.h"

namespace meter {

MeterResult readMeter(std::string_view portString, std::chrono::milliseconds timeout) {
  MeterResult result;
  result.error = openSerialPort(portString);
  if (result.error != SerialError::None) return result;
  sendSerialByte(requestReading);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // A meter that sends all the time may be inside a frame when the request goes out: the reply is
  // the first frameLength characters that end in a carriage return.
  std::string frame;
  while (!(frame.size() == frameLength && frame.back() == '\r')) {
    std::uint8_t ch = 0;
    result.error = receiveSerialByte(ch, deadline);
    if (result.error != SerialError::None) break;
    if (frame.size() == frameLength) frame.erase(0, 1);
    frame += static_cast<char>(ch);
  }
  closeSerialPort();
  if (result.error == SerialError::None) result.reading = parseMeterFrame(frame);
  return result;
}

}  // namespace meter
