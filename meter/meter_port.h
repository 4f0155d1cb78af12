#pragma once
// The meter's end of the serial link, voltaris's (dmmbar's end is serial_port.h): the UART polled
// with its interrupts off, sending only while the reading PC holds DSR on, and giving way at once to
// a key on the meter PC.
#include <cstdint>
#include <optional>

#include "meter/meter_frame.h"

namespace meter {

struct MeterPort {
  std::uint16_t base = 0;
  std::uint8_t lastLineStatus = 0;
  std::uint8_t lastModemStatus = 0;
  std::uint8_t waitingChar = 0;
  bool charWaiting = false;
  bool errorNote = false;  // the waiting character came with a line error; kept, never acted on
  bool transmitterEmpty = false;
};

// Programs the UART of COM port (1 to 4) for the meter line, leaving DTR and RTS as they are.
void setUpUart(MeterPort& port, int portNumber);

// What one poll makes of the registers it read; received is the data byte when one was ready.
void notePoll(MeterPort& port, std::uint8_t lineStatus, std::uint8_t modemStatus,
              std::optional<std::uint8_t> received);
bool dsrOn(const MeterPort& port);

void pollPort(MeterPort& port);
// The waiting character, or 0 when a key on the meter PC ended the wait.
std::uint8_t receiveByte(MeterPort& port);
// Sends the frame under DSR, showing "SEND" on row 24 meanwhile; a key or DSR dropping ends it early.
void sendFrame(MeterPort& port, const MeterFrame& frame);
// Polls until the transmitter is empty or a key is waiting.
void waitForTransmitter(MeterPort& port);

}  // namespace meter
