/*
 * Turns the server's bytes into characters, modem states and replies, and the wanted settings into
 * commands, without touching a socket: outgoing bytes are appended to buffers that the caller must
 * send. Incoming bytes pass through the Telnet decoder, whose events move one option state for
 * each side. Settings are kept twice, as wanted and as told, and once the server takes the COM
 * port option the difference between the two goes out. On a new connection startOver comes before
 * greeting, because it clears the states that greeting marks as asked.
 */
#include "ports/rfc2217_session.h"

#include "ports/uart.h"

namespace ports {
namespace {

// Options this side will perform when the server sends DO. The COM port option is here but not in
// weAccept: only the server's DO turns it on, and a WILL for it is refused.
bool weOffer(std::uint8_t option) {
  return option == telnet::binary || option == telnet::suppressGoAhead || option == telnet::comPortOption;
}

// The server's echo would send our own characters back as if the device had sent them.
bool weAccept(std::uint8_t option) { return option == telnet::binary || option == telnet::suppressGoAhead; }

void appendCommand(Bytes& out, std::uint8_t command, std::span<const std::uint8_t> value) {
  Bytes payload{command};
  payload.insert(payload.end(), value.begin(), value.end());
  appendSubnegotiation(out, telnet::comPortOption, payload);
}

void appendCommand(Bytes& out, std::uint8_t command, std::uint8_t value) {
  appendCommand(out, command, std::span<const std::uint8_t>(&value, 1));
}

// The wire codes are one above the enum's values: None is 0 in the enum and 1 on the wire. A value
// outside the enum falls through to no parity.
std::uint8_t parityCode(Parity parity) {
  switch (parity) {
    case Parity::None: return 1;
    case Parity::Odd: return 2;
    case Parity::Even: return 3;
    case Parity::Mark: return 4;
    case Parity::Space: return 5;
  }
  return 1;
}

// An empty told means nothing was sent since the option was agreed, so all four settings go out;
// otherwise only those that differ.
void appendFormatChanges(Bytes& out, const SerialFormat& want, const std::optional<SerialFormat>& told) {
  if (!told || told->baud != want.baud) {
    // The rate travels as four bytes, highest first: 9600 is 0x2580 and goes as 00 00 25 80.
    auto baud = static_cast<std::uint32_t>(want.baud);
    const std::uint8_t value[] = {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                                  static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
    appendCommand(out, comPort::setBaudRate, value);
  }
  if (!told || told->dataBits != want.dataBits)
    appendCommand(out, comPort::setDataSize, static_cast<std::uint8_t>(want.dataBits));
  if (!told || told->parity != want.parity) appendCommand(out, comPort::setParity, parityCode(want.parity));
  if (!told || told->stopBits != want.stopBits)
    appendCommand(out, comPort::setStopSize, static_cast<std::uint8_t>(want.stopBits));
}

void appendOutputChanges(Bytes& out, ModemOutputs want, const std::optional<ModemOutputs>& told) {
  namespace control = comPort::control;
  if (!told || told->dtr != want.dtr) appendCommand(out, comPort::setControl, want.dtr ? control::dtrOn : control::dtrOff);
  if (!told || told->rts != want.rts) appendCommand(out, comPort::setControl, want.rts ? control::rtsOn : control::rtsOff);
}

LineErrors errorsOf(std::uint8_t lineState) {
  LineErrors e;
  e.overrun = lineState & lsr::overrun;
  e.parity = lineState & lsr::parityError;
  e.framing = lineState & lsr::framingError;
  e.breakReceived = lineState & lsr::breakInterrupt;
  return e;
}

}  // namespace

Bytes Rfc2217Session::greeting() {
  Bytes out;
  // Marked as asked, so that the server's DO or WILL counts as the answer and handleDo and
  // handleWill send nothing back for it.
  us_[telnet::binary] = OptionState::Asked;
  appendNegotiation(out, telnet::will, telnet::binary);
  them_[telnet::binary] = OptionState::Asked;
  appendNegotiation(out, telnet::doOption, telnet::binary);
  us_[telnet::comPortOption] = OptionState::Asked;
  appendNegotiation(out, telnet::will, telnet::comPortOption);
  return out;
}

void Rfc2217Session::startOver() {
  // A fresh decoder also forgets a sequence cut off with the old connection, and leaves the faulty
  // state, which it cannot do by itself.
  decoder_ = {};
  us_ = {};
  them_ = {};
  answered_ = false;
  told_ = {};
  pendingErrors_ = 0;
}

ServerInput Rfc2217Session::receive(std::span<const std::uint8_t> bytes) {
  std::vector<TelnetEvent> events;
  decoder_.feed(bytes, events);
  ServerInput in;
  for (const TelnetEvent& e : events) {
    switch (e.kind) {
      case TelnetEvent::Kind::Data:
        // Noted errors go to the first character after the notification and are then cleared: a
        // parity notice followed by A and B marks A alone.
        in.data.push_back({e.value, errorsOf(pendingErrors_)});
        pendingErrors_ = 0;
        break;
      case TelnetEvent::Kind::Do: handleDo(e.value, in.reply); break;
      case TelnetEvent::Kind::Dont: handleDont(e.value, in.reply); break;
      case TelnetEvent::Kind::Will: handleWill(e.value, in.reply); break;
      case TelnetEvent::Kind::Wont: handleWont(e.value, in.reply); break;
      case TelnetEvent::Kind::Subnegotiation:
        if (e.value == telnet::comPortOption) handleComPort(e.payload, in);
        break;
      // The fault is the decoder's last event, so characters decoded before it are still handed
      // over.
      case TelnetEvent::Kind::Fault: in.faulty = true; break;
    }
  }
  return in;
}

// Each side answers only a request that changes the option, so that two sides that both ask
// never loop.
void Rfc2217Session::handleDo(std::uint8_t option, Bytes& reply) {
  if (!weOffer(option)) return appendNegotiation(reply, telnet::wont, option);
  OptionState was = us_[option];
  if (was == OptionState::On) return;
  us_[option] = OptionState::On;
  if (was == OptionState::Off) appendNegotiation(reply, telnet::will, option);
  // Comes after the WILL above, so that a server that asked first sees the option agreed before
  // any command that uses it.
  if (option == telnet::comPortOption) startComPort(reply);
}

void Rfc2217Session::handleDont(std::uint8_t option, Bytes& reply) {
  // Only an option that was on needs a confirming WONT; a refusal of our own offer gets no reply.
  if (us_[option] == OptionState::On) appendNegotiation(reply, telnet::wont, option);
  us_[option] = OptionState::Off;
  // A refusal is an answer too: answered() turns true while comPortTaken() stays false.
  if (option == telnet::comPortOption) answered_ = true;
}

void Rfc2217Session::handleWill(std::uint8_t option, Bytes& reply) {
  if (!weAccept(option)) return appendNegotiation(reply, telnet::dont, option);
  OptionState was = them_[option];
  them_[option] = OptionState::On;
  if (was == OptionState::Off) appendNegotiation(reply, telnet::doOption, option);
}

void Rfc2217Session::handleWont(std::uint8_t option, Bytes& reply) {
  if (them_[option] == OptionState::On) appendNegotiation(reply, telnet::dont, option);
  them_[option] = OptionState::Off;
}

// Expects the option to be On already, or appendChanges would send nothing. Clearing told_ makes
// every setting go out again when the option is dropped and taken anew within one connection.
void Rfc2217Session::startComPort(Bytes& reply) {
  answered_ = true;
  told_ = {};
  // The UART has no hardware handshake of its own: RTS is the program's to set.
  appendCommand(reply, comPort::setControl, comPort::control::noFlowControl);
  appendCommand(reply, comPort::setLineStateMask, comPort::lineStateErrors);
  appendCommand(reply, comPort::setModemStateMask, comPort::modemStateAll);
  appendChanges(reply);
}

void Rfc2217Session::handleComPort(std::span<const std::uint8_t> payload, ServerInput& in) {
  if (payload.empty()) return;
  std::uint8_t command = payload[0];
  std::span<const std::uint8_t> value = payload.subspan(1);
  // The server's codes are ours plus 100, so a modem state notice arrives as 107 and a line state
  // notice as 106. A notice without its value byte is passed over.
  if (command == comPort::serverOffset + comPort::notifyModemState && !value.empty()) {
    in.modemStates.push_back(value[0]);
  } else if (command == comPort::serverOffset + comPort::notifyLineState && !value.empty()) {
    // Added to what is already noted, so that two notices before one character both count; the
    // mask drops bits that are not errors.
    pendingErrors_ |= value[0] & comPort::lineStateErrors;
  } else if (command == comPort::serverOffset + comPort::signature && value.empty()) {
    // A signature command without text asks for ours; the reply carries the client's code 0, not
    // 100.
    constexpr std::uint8_t name[] = {'l', 'a', 'b', 'k', 'i', 't'};
    appendCommand(in.reply, comPort::signature, name);
  }
  // The server's answers to our settings repeat what it took; the line needs nothing from them.
}

bool Rfc2217Session::changesPending() const {
  return comPortTaken() &&
         (told_.format != wanted_.format || told_.outputs != wanted_.outputs || told_.breakOn != wanted_.breakOn);
}

void Rfc2217Session::appendChanges(Bytes& out) {
  if (!comPortTaken()) return;
  // The wanted settings can be dereferenced because they start filled and the want methods only
  // ever assign values.
  appendFormatChanges(out, *wanted_.format, told_.format);
  appendOutputChanges(out, *wanted_.outputs, told_.outputs);
  // An empty told_.breakOn differs from false, so the first round also sends break off.
  if (told_.breakOn != wanted_.breakOn)
    appendCommand(out, comPort::setControl, *wanted_.breakOn ? comPort::control::breakOn : comPort::control::breakOff);
  // Counts as told from here on, so out must reach the server, or startOver must follow.
  told_ = wanted_;
}

void Rfc2217Session::appendPurge(Bytes& out) {
  pendingErrors_ = 0;
  if (comPortTaken()) appendCommand(out, comPort::purgeData, comPort::purge::serverReceived);
}

// A change is taken from the delta bit or from the level differing from the one held, so it shows
// even if just one of them tells of it. CTS going from off to on sets ctsChanged without the delta
// bit, while RI going on sets nothing until it goes off again. The old levels are compared before
// they are overwritten.
ModemInputs applyModemState(ModemInputs in, std::uint8_t state) {
  bool cts = state & msr::cts, dsr = state & msr::dsr, dcd = state & msr::dcd, ri = state & msr::ri;
  in.ctsChanged = in.ctsChanged || cts != in.cts || (state & msr::deltaCts);
  in.dsrChanged = in.dsrChanged || dsr != in.dsr || (state & msr::deltaDsr);
  in.dcdChanged = in.dcdChanged || dcd != in.dcd || (state & msr::deltaDcd);
  in.riTrailingEdge = in.riTrailingEdge || (in.ri && !ri) || (state & msr::trailingEdgeRi);
  in.cts = cts;
  in.dsr = dsr;
  in.dcd = dcd;
  in.ri = ri;
  return in;
}

}  // namespace ports
