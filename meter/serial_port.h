#pragma once
// The reading PC's end of the serial link, dmmbar's (the meter's end is meter_port.h): opens a port
// from its device string, receives through the port's interrupt into a buffer, sends without
// looking at the handshake lines, and closes. One port is open at a time.
#include <chrono>
#include <cstdint>
#include <string_view>

namespace meter {

enum class SerialError {
  None,
  CannotOpen,      // no such device string, or no UART answers at the port's address
  LineError,       // a character came with an overrun, framing error or break
  BufferOverflow,  // the receive buffer was full when a character came
  TimedOut,
};

[[nodiscard]] SerialError openSerialPort(std::string_view deviceString);
void sendSerialByte(std::uint8_t ch);
// Waits for the next received character until the deadline.
[[nodiscard]] SerialError receiveSerialByte(std::uint8_t& ch, std::chrono::steady_clock::time_point deadline);
// Lets the last character leave, drops DTR and the UART's interrupts, and gives the vector back.
void closeSerialPort();

}  // namespace meter
