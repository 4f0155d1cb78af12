#pragma once
// What a UART sees of the wire behind it. A backend (a Linux tty, a pseudo-terminal, a bench
// cable) carries characters in the format the UART is programmed for, and the modem lines.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace ports {

using Clock = std::chrono::steady_clock;

enum class Parity : std::uint8_t { None, Odd, Even, Mark, Space };

struct SerialFormat {
  int baud = 9600;
  int dataBits = 8;
  int stopBits = 1;
  Parity parity = Parity::None;
  bool operator==(const SerialFormat&) const = default;
};

// The time one character takes on the wire: start bit, data, parity and stop bits.
inline std::chrono::nanoseconds characterTime(const SerialFormat& f) {
  int bits = 1 + f.dataBits + (f.parity == Parity::None ? 0 : 1) + f.stopBits;
  return std::chrono::nanoseconds(1'000'000'000LL * bits / (f.baud > 0 ? f.baud : 1));
}

// Modem control outputs of the UART, as levels on the connector.
struct ModemOutputs {
  bool dtr = false;
  bool rts = false;
  bool operator==(const ModemOutputs&) const = default;
};

// Modem status inputs. The change flags tell of transitions since the last call even when the line
// has come back to where it was, so that a short pulse still reaches the UART's delta bits.
struct ModemInputs {
  bool cts = false;
  bool dsr = false;
  bool dcd = false;
  bool ri = false;
  bool ctsChanged = false;
  bool dsrChanged = false;
  bool dcdChanged = false;
  bool riTrailingEdge = false;
};

struct LineErrors {
  bool parity = false;
  bool framing = false;
  bool breakReceived = false;
  bool overrun = false;  // characters were lost before this one
};

struct ReceivedByte {
  std::uint8_t value = 0;
  LineErrors errors;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Called once, before anything else; notify runs on the backend's own thread whenever a character
  // arrives, an input line changes or a character has left the transmitter. It may run the
  // interrupt routine before it returns, so call it holding no lock of the backend's own.
  virtual void startWatching(std::function<void()> notify) = 0;

  virtual void setFormat(const SerialFormat& format) = 0;
  virtual void setBreak(bool on) = 0;
  // Queues one character; gives the time its last stop bit leaves the line (now on an untimed line).
  virtual Clock::time_point send(std::uint8_t byte) = 0;
  // The next character that has arrived by now, if any. receiverFull: the UART still holds one that
  // the program may read; the line keeps the next until the UART has room.
  virtual std::optional<ReceivedByte> receive(bool receiverFull) = 0;
  // A line that delivers at its own pace (a timed cable) makes a program that does not read in time
  // lose characters, as on the wire: the UART takes the next even while it holds one once the
  // program has seen that one and, a character time or more later, looked at the status twice
  // without reading it.
  virtual bool pacesCharacters() const { return false; }
  // Throws away every character that has arrived and not been taken: a device's or pseudo-
  // terminal's input, a network server's buffer, the line's own queue. A bench cable's queue is
  // the wire itself, still on its way, and stays.
  virtual void discardReceived() {}

  virtual void setOutputs(ModemOutputs outputs) = 0;
  // The lines now, and which of them changed since the last look.
  virtual ModemInputs inputs() = 0;
  // One change at a time, for a modem-status interrupt of its own: the lines as the oldest change
  // not yet taken that changes a line left them, with its change flags, or the lines as last taken
  // when none waits. A line that keeps no record of its changes gives what inputs() gives.
  virtual ModemInputs nextInputs() { return inputs(); }
};

}  // namespace ports
