#pragma once
// The Telnet byte stream (RFC 854, 855): data with 0xFF doubled, option negotiation and
// subnegotiation, as a COM port server speaks it.
#include <cstdint>
#include <span>
#include <vector>

namespace ports {

using Bytes = std::vector<std::uint8_t>;

namespace telnet {
constexpr std::uint8_t iac = 255, dont = 254, doOption = 253, wont = 252, will = 251, sb = 250, se = 240;
constexpr std::uint8_t binary = 0, echo = 1, suppressGoAhead = 3, comPortOption = 44;
}  // namespace telnet

// Appends bytes as Telnet data: a 0xFF travels as two.
void appendEscaped(Bytes& out, std::span<const std::uint8_t> bytes);
void appendNegotiation(Bytes& out, std::uint8_t verb, std::uint8_t option);
void appendSubnegotiation(Bytes& out, std::uint8_t option, std::span<const std::uint8_t> payload);

struct TelnetEvent {
  // Fault: the peer broke the protocol beyond repair (a subnegotiation without an end).
  enum class Kind : std::uint8_t { Data, Will, Wont, Do, Dont, Subnegotiation, Fault };
  Kind kind = Kind::Data;
  std::uint8_t value = 0;  // the data byte, or the option
  Bytes payload;           // a subnegotiation's bytes after the option, unescaped
};

// Splits what a server sends into data and commands; a sequence cut between two reads is kept
// until its end arrives. A subnegotiation longer than any COM port command is a fault: it is
// dropped, and nothing more is decoded.
class TelnetDecoder {
 public:
  static constexpr std::size_t maxSubnegotiation = 256;

  void feed(std::span<const std::uint8_t> bytes, std::vector<TelnetEvent>& events);
  // The bytes of an unfinished subnegotiation held for its end.
  std::size_t held() const { return sub_.size(); }

 private:
  enum class State : std::uint8_t { Data, Command, Option, Sub, SubCommand, Faulty };
  void holdSubByte(std::uint8_t b, std::vector<TelnetEvent>& events);

  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  Bytes sub_;
};

}  // namespace ports
