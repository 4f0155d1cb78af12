#include "ports/rfc2217_session.h"

#include <gtest/gtest.h>

#include "ports/uart.h"

using namespace ports;

namespace {

// What ser2net 4.3 sends first to a client of its telnet(rfc2217) accepter.
const Bytes ser2netGreeting = {0xff, 0xfb, 0x03, 0xff, 0xfd, 0x03, 0xff, 0xfb, 0x01, 0xff, 0xfe,
                               0x01, 0xff, 0xfd, 0x00, 0xff, 0xfb, 0x00, 0xff, 0xfd, 0x2c};

Bytes sub(std::initializer_list<std::uint8_t> payload) {
  Bytes out = {0xff, 0xfa, 0x2c};
  out.insert(out.end(), payload);
  out.insert(out.end(), {0xff, 0xf0});
  return out;
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const SerialFormat meterFormat{1200, 7, 2, Parity::None};

Rfc2217Session sessionTakenBySer2net(Bytes* greeting = nullptr, Bytes* reply = nullptr) {
  Rfc2217Session s;
  s.wantFormat(meterFormat);
  s.wantOutputs({true, false});
  Bytes g = s.greeting();
  ServerInput in = s.receive(ser2netGreeting);
  if (greeting) *greeting = g;
  if (reply) *reply = in.reply;
  return s;
}

TEST(Rfc2217Session, NegotiatesWithSer2netAndSendsTheMeterSettings) {
  Bytes greeting, reply;
  Rfc2217Session s = sessionTakenBySer2net(&greeting, &reply);
  EXPECT_EQ(greeting, (Bytes{0xff, 0xfb, 0x00, 0xff, 0xfd, 0x00, 0xff, 0xfb, 0x2c}));
  Bytes expected = joined({
      {0xff, 0xfd, 0x03},             // DO SGA
      {0xff, 0xfb, 0x03},             // WILL SGA
      {0xff, 0xfe, 0x01},             // DONT ECHO; its DONT ECHO and the binary answers need none
      sub({5, 1}),                    // no flow control
      sub({10, 0x1e}),                // line state mask: the errors
      sub({11, 0xff, 0xff}),          // modem state mask 0xFF, doubled inside the subnegotiation
      sub({1, 0x00, 0x00, 0x04, 0xb0}),  // 1200 baud
      sub({2, 7}),                    // 7 data bits
      sub({3, 1}),                    // no parity
      sub({4, 2}),                    // 2 stop bits
      sub({5, 8}),                    // DTR on
      sub({5, 12}),                   // RTS off
      sub({5, 6}),                    // break off
  });
  EXPECT_EQ(reply, expected);
  EXPECT_TRUE(s.answered());
  EXPECT_TRUE(s.comPortTaken());
  EXPECT_FALSE(s.changesPending());
}

TEST(Rfc2217Session, TellsOnlyWhatChanged) {
  Rfc2217Session s = sessionTakenBySer2net();
  struct Step {
    SerialFormat format;
    ModemOutputs outputs;
    Bytes expected;
  };
  const Step steps[] = {
      {meterFormat, {true, false}, {}},
      {{9600, 7, 2, Parity::None}, {true, false}, sub({1, 0x00, 0x00, 0x25, 0x80})},
      {{9600, 8, 1, Parity::Even}, {true, false}, joined({sub({2, 8}), sub({3, 3}), sub({4, 1})})},
      {{9600, 8, 1, Parity::Even}, {false, true}, joined({sub({5, 9}), sub({5, 11})})},
  };
  for (const Step& step : steps) {
    s.wantFormat(step.format);
    s.wantOutputs(step.outputs);
    Bytes out;
    s.appendChanges(out);
    EXPECT_EQ(out, step.expected);
  }
}

TEST(Rfc2217Session, SettingsWaitUntilTheServerTakesTheOption) {
  Rfc2217Session s;
  s.greeting();
  s.wantFormat(meterFormat);
  Bytes out;
  s.appendChanges(out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(s.changesPending());

  ServerInput refused = s.receive(Bytes{0xff, 0xfe, 0x2c});
  EXPECT_TRUE(s.answered());
  EXPECT_FALSE(s.comPortTaken());
  EXPECT_TRUE(refused.reply.empty()) << "a refusal of what we asked for needs no answer";

  s.startOver();
  EXPECT_FALSE(s.answered());
  ServerInput taken = s.receive(Bytes{0xff, 0xfd, 0x2c});
  EXPECT_EQ(taken.reply, joined({{0xff, 0xfb, 0x2c}, sub({5, 1}), sub({10, 0x1e}), sub({11, 0xff, 0xff}),
                                 sub({1, 0, 0, 4, 0xb0}), sub({2, 7}), sub({3, 1}), sub({4, 2}), sub({5, 9}),
                                 sub({5, 12}), sub({5, 6})}))
      << "a server that offers the option unasked gets WILL and the settings";
}

TEST(Rfc2217Session, RefusesWhatItDoesNotSpeakOnce) {
  Rfc2217Session s;
  s.greeting();
  // DO TERMINAL-TYPE, WILL ECHO, WILL STATUS, then the same again once refused: each is refused each time
  // it is asked, but an option already off is not answered when the server turns it off.
  ServerInput in = s.receive(Bytes{0xff, 0xfd, 0x18, 0xff, 0xfb, 0x01, 0xff, 0xfb, 0x05, 0xff, 0xfc, 0x01, 0xff, 0xfc, 0x05});
  EXPECT_EQ(in.reply, (Bytes{0xff, 0xfc, 0x18, 0xff, 0xfe, 0x01, 0xff, 0xfe, 0x05}));
  // An agreed option turned off is acknowledged once.
  in = s.receive(Bytes{0xff, 0xfb, 0x03, 0xff, 0xfc, 0x03, 0xff, 0xfc, 0x03});
  EXPECT_EQ(in.reply, (Bytes{0xff, 0xfd, 0x03, 0xff, 0xfe, 0x03}));
}

TEST(Rfc2217Session, DataComesUnescapedWithNotificationsTakenOut) {
  Bytes stream = joined({
      {'a', 0xff, 0xff, 'b'},
      sub({107, 0x31}),        // NOTIFY-MODEMSTATE: CTS on and changed, DSR on and changed
      {0xff, 0xf1},            // NOP
      sub({106, 0x08 | 0x01}), // NOTIFY-LINESTATE: framing error (data ready is not an error)
      {'c', 'd'},
      sub({101, 0, 0, 4, 0xb0}),  // the server's answer to SET-BAUDRATE
      sub({107, 0xff, 0xff}),
  });
  // Whole, and cut at every place: a sequence split between reads means the same.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    Rfc2217Session s;
    ServerInput first = s.receive(std::span(stream).first(cut));
    ServerInput rest = s.receive(std::span(stream).subspan(cut));
    std::vector<ReceivedByte> data = first.data;
    data.insert(data.end(), rest.data.begin(), rest.data.end());
    std::vector<std::uint8_t> states = first.modemStates;
    states.insert(states.end(), rest.modemStates.begin(), rest.modemStates.end());

    ASSERT_EQ(data.size(), 5u);
    std::string text;
    for (const ReceivedByte& b : data) text += static_cast<char>(b.value);
    EXPECT_EQ(text, "a\xff" "bcd");
    EXPECT_FALSE(data[2].errors.framing);
    EXPECT_TRUE(data[3].errors.framing) << "a line error goes with the next character";
    EXPECT_FALSE(data[4].errors.framing);
    EXPECT_EQ(states, (std::vector<std::uint8_t>{0x31, 0xff}));
    EXPECT_TRUE(first.reply.empty() && rest.reply.empty());
  }
}

TEST(Rfc2217Session, AnswersASignatureRequest) {
  Rfc2217Session s;
  ServerInput in = s.receive(sub({100}));
  EXPECT_EQ(in.reply, sub({0, 'l', 'a', 'b', 'k', 'i', 't'}));
}

TEST(Rfc2217Session, ModemStateGivesLevelsAndKeepsChangesUntilTaken) {
  struct Case {
    ModemInputs before;
    std::uint8_t state;
    ModemInputs after;
  };
  auto levels = [](bool cts, bool dsr, bool dcd, bool ri) {
    ModemInputs in;
    in.cts = cts;
    in.dsr = dsr;
    in.dcd = dcd;
    in.ri = ri;
    return in;
  };
  auto changed = [](ModemInputs in, bool cts, bool dsr, bool dcd, bool riEdge) {
    in.ctsChanged = cts;
    in.dsrChanged = dsr;
    in.dcdChanged = dcd;
    in.riTrailingEdge = riEdge;
    return in;
  };
  const Case cases[] = {
      // Levels that differ from the last known count as changes even without the delta bits.
      {levels(0, 0, 0, 0), msr::dsr | msr::dcd, changed(levels(0, 1, 1, 0), 0, 1, 1, 0)},
      // A pulse between two notifications shows only in the delta bits.
      {levels(1, 0, 0, 0), msr::cts | msr::deltaCts, changed(levels(1, 0, 0, 0), 1, 0, 0, 0)},
      // Ring ending: trailing edge from the levels, or from the bit.
      {levels(0, 0, 0, 1), 0, changed(levels(0, 0, 0, 0), 0, 0, 0, 1)},
      {levels(0, 0, 0, 0), msr::trailingEdgeRi, changed(levels(0, 0, 0, 0), 0, 0, 0, 1)},
      // A change not yet taken by the UART survives a notification that brings the line back.
      {changed(levels(0, 1, 0, 0), 0, 1, 0, 0), 0, changed(levels(0, 0, 0, 0), 0, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    ModemInputs got = applyModemState(c.before, c.state);
    EXPECT_EQ((std::array{got.cts, got.dsr, got.dcd, got.ri}), (std::array{c.after.cts, c.after.dsr, c.after.dcd, c.after.ri}));
    EXPECT_EQ((std::array{got.ctsChanged, got.dsrChanged, got.dcdChanged, got.riTrailingEdge}),
              (std::array{c.after.ctsChanged, c.after.dsrChanged, c.after.dcdChanged, c.after.riTrailingEdge}));
  }
}

}  // namespace

TEST(TelnetDecoder, SubnegotiationWithoutAnEndIsAFaultAndHoldsNoMore) {
  TelnetDecoder decoder;
  std::vector<TelnetEvent> events;
  decoder.feed(Bytes{0xff, 0xfa, 0x2c}, events);
  Bytes endless(64 * 1024, 'x');
  for (int chunk = 0; chunk < 64; ++chunk) {  // 4 MB, with doubled 0xFF now and then
    endless[chunk] = 0xff;
    endless[chunk + 1] = 0xff;
    decoder.feed(endless, events);
    ASSERT_LE(decoder.held(), TelnetDecoder::maxSubnegotiation);
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TelnetEvent::Kind::Fault);

  // The longest command a server sends passes whole.
  TelnetDecoder fresh;
  events.clear();
  Bytes signature(TelnetDecoder::maxSubnegotiation - 2, 's');
  Bytes longest = sub({100});
  longest.insert(longest.end() - 2, signature.begin(), signature.end());
  fresh.feed(longest, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TelnetEvent::Kind::Subnegotiation);
  EXPECT_EQ(events[0].payload.size(), signature.size() + 1);
}

TEST(Rfc2217Session, AFaultFromTheServerIsReported) {
  Rfc2217Session s;
  Bytes endless = {0xff, 0xfa, 0x2c};
  endless.resize(4096, 'x');
  EXPECT_TRUE(s.receive(endless).faulty);
}
