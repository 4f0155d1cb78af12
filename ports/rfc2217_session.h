#pragma once
// The client side of a Telnet COM port session (RFC 2217), without the socket: what to say to the
// server, and what its bytes mean for the line. The settings the UART wants are sent once the
// server has taken the COM port option, and afterwards only as they change.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ports/serial_line.h"
#include "ports/telnet_codec.h"

namespace ports {

namespace comPort {
// Client commands; the server answers and notifies with the same code plus serverOffset.
constexpr std::uint8_t signature = 0, setBaudRate = 1, setDataSize = 2, setParity = 3, setStopSize = 4,
                       setControl = 5, notifyLineState = 6, notifyModemState = 7, setLineStateMask = 10,
                       setModemStateMask = 11, purgeData = 12;
constexpr std::uint8_t serverOffset = 100;

namespace purge {
constexpr std::uint8_t serverReceived = 1;
}  // namespace purge

namespace control {
constexpr std::uint8_t noFlowControl = 1, breakOn = 5, breakOff = 6, dtrOn = 8, dtrOff = 9, rtsOn = 11,
                       rtsOff = 12;
}  // namespace control

// The line state bits are the UART's line status bits, the modem state bits its modem status bits.
constexpr std::uint8_t lineStateErrors = 0x1E;  // overrun, parity, framing, break
constexpr std::uint8_t modemStateAll = 0xFF;    // the four levels and their changes
}  // namespace comPort

// What one chunk from the server brought.
struct ServerInput {
  Bytes reply;                             // answers owed to the server
  std::vector<ReceivedByte> data;
  std::vector<std::uint8_t> modemStates;   // NOTIFY-MODEMSTATE values, in order
  bool faulty = false;                     // the server broke the protocol; the connection must go
};

class Rfc2217Session {
 public:
  // Binary both ways, and the COM port option.
  Bytes greeting();
  // A new connection: nothing agreed or told yet, the wanted settings kept.
  void startOver();
  ServerInput receive(std::span<const std::uint8_t> bytes);

  // The server has said yes or no to the COM port option.
  bool answered() const { return answered_; }
  bool comPortTaken() const { return us_[telnet::comPortOption] == OptionState::On; }

  void wantFormat(const SerialFormat& format) { wanted_.format = format; }
  void wantOutputs(ModemOutputs outputs) { wanted_.outputs = outputs; }
  void wantBreak(bool on) { wanted_.breakOn = on; }
  bool changesPending() const;
  // The commands for every wanted setting the server has not been told yet.
  void appendChanges(Bytes& out);
  // Asks the server to throw away what it has received from the device and not sent yet; an error
  // noted for the next character goes too.
  void appendPurge(Bytes& out);

 private:
  enum class OptionState : std::uint8_t { Off, Asked, On };
  struct Settings {
    std::optional<SerialFormat> format;
    std::optional<ModemOutputs> outputs;
    std::optional<bool> breakOn;
  };

  void handleDo(std::uint8_t option, Bytes& reply);
  void handleDont(std::uint8_t option, Bytes& reply);
  void handleWill(std::uint8_t option, Bytes& reply);
  void handleWont(std::uint8_t option, Bytes& reply);
  void handleComPort(std::span<const std::uint8_t> payload, ServerInput& in);
  void startComPort(Bytes& reply);

  TelnetDecoder decoder_;
  std::array<OptionState, 256> us_{};
  std::array<OptionState, 256> them_{};
  bool answered_ = false;
  Settings wanted_{SerialFormat{}, ModemOutputs{}, false};
  Settings told_;
  std::uint8_t pendingErrors_ = 0;  // from a line state notification, for the next character
};

// The modem inputs after a NOTIFY-MODEMSTATE; change flags not yet taken are kept.
ModemInputs applyModemState(ModemInputs inputs, std::uint8_t state);

}  // namespace ports
