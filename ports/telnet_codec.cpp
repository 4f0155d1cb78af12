/*
 * Builds outgoing Telnet sequences and splits incoming bytes into events through a state machine
 * that takes one byte at a time. The decoder keeps its state, the verb and the unfinished
 * subnegotiation between calls, so chunks may be cut anywhere but must be fed in order.
 */
#include "ports/telnet_codec.h"

namespace ports {
namespace {

// feed passes only 251 to 254 here, so the default case is DONT.
TelnetEvent::Kind verbKind(std::uint8_t verb) {
  switch (verb) {
    case telnet::will: return TelnetEvent::Kind::Will;
    case telnet::wont: return TelnetEvent::Kind::Wont;
    case telnet::doOption: return TelnetEvent::Kind::Do;
    default: return TelnetEvent::Kind::Dont;
  }
}

}  // namespace

void appendEscaped(Bytes& out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    out.push_back(b);
    if (b == telnet::iac) out.push_back(telnet::iac);
  }
}

void appendNegotiation(Bytes& out, std::uint8_t verb, std::uint8_t option) {
  out.insert(out.end(), {telnet::iac, verb, option});
}

// Only the payload is escaped: 05 FF for option 44 goes out as FF FA 2C 05 FF FF FF F0.
void appendSubnegotiation(Bytes& out, std::uint8_t option, std::span<const std::uint8_t> payload) {
  out.insert(out.end(), {telnet::iac, telnet::sb, option});
  appendEscaped(out, payload);
  out.insert(out.end(), {telnet::iac, telnet::se});
}

void TelnetDecoder::feed(std::span<const std::uint8_t> bytes, std::vector<TelnetEvent>& events) {
  for (std::uint8_t b : bytes) {
    switch (state_) {
      case State::Data:
        if (b == telnet::iac)
          state_ = State::Command;
        else
          events.push_back({TelnetEvent::Kind::Data, b, {}});
        break;
      case State::Command:
        state_ = State::Data;
        if (b == telnet::iac) {
          events.push_back({TelnetEvent::Kind::Data, b, {}});
        } else if (b >= telnet::will) {
          verb_ = b;
          state_ = State::Option;
        } else if (b == telnet::sb) {
          // The option byte is collected too, as sub_[0], and counts toward the limit.
          sub_.clear();
          state_ = State::Sub;
        }
        // Other commands (NOP, GA, AYT, ...) mean nothing to a serial line.
        break;
      case State::Option:
        events.push_back({verbKind(verb_), b, {}});
        state_ = State::Data;
        break;
      case State::Sub:
        if (b == telnet::iac)
          state_ = State::SubCommand;
        else
          holdSubByte(b, events);
        break;
      case State::SubCommand:
        if (b == telnet::iac) {
          // Set before the byte is held, because holdSubByte may change the state to Faulty and
          // that must last.
          state_ = State::Sub;
          holdSubByte(b, events);
          break;
        }
        // IAC SE ends it; anything else after IAC is a broken sequence, ended here all the same.
        if (!sub_.empty()) events.push_back({TelnetEvent::Kind::Subnegotiation, sub_[0], Bytes(sub_.begin() + 1, sub_.end())});
        state_ = State::Data;
        break;
      case State::Faulty: return;
    }
  }
}

void TelnetDecoder::holdSubByte(std::uint8_t b, std::vector<TelnetEvent>& events) {
  if (sub_.size() < maxSubnegotiation) {
    sub_.push_back(b);
    return;
  }
  // Swapping with an empty vector gives the memory back, which clear() need not do. The 257th byte
  // leads here.
  Bytes().swap(sub_);
  state_ = State::Faulty;
  events.push_back({TelnetEvent::Kind::Fault, 0, {}});
}

}  // namespace ports
