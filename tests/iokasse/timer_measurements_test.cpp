// The timer measurements on a pretend box: the box control values in their order, the waits on
// the status bits, and the reading made of what the counters hold.
#include "iokasse/timer_measurements.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "box_line_fake.h"
#include "iokasse/box_driver.h"
#include "pc/keyboard.h"

namespace iokasse {
namespace {

// The values written to the box control byte: its latch (0xA0 with channel 0), AUTOFD, the value.
std::vector<std::string> boxControlValues(const std::string& log) {
  const std::string write = "DA0 C01 C00 C02 D";
  std::vector<std::string> values;
  for (std::size_t at = log.find(write); at != std::string::npos; at = log.find(write, at + 1))
    values.push_back(log.substr(at + write.size(), 2));
  return values;
}

class TimerMeasurements : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    attachBox(1, wire);
    pc::clearKeyBuffer();
  }
  void TearDown() override {
    pc::clearKeyBuffer();
    BoxTest::TearDown();
  }
  void queueWord(std::uint16_t w) {
    wire.queueByte(static_cast<std::uint8_t>(w & 0xFF));
    wire.queueByte(static_cast<std::uint8_t>(w >> 8));
  }
  BoxWire wire;
};

TEST_F(TimerMeasurements, FrequencyCountsThePulsesOfOneGate) {
  struct Case {
    std::uint16_t counterLeft;
    std::uint8_t prescaler;
    double hertz;
    bool overflow;
  };
  const Case cases[] = {{65535 - 78, 8, 500'000, false}, {0x03FF, 0, 64.0 * (65535 - 0x03FF) * 100, true}};
  for (const Case& c : cases) {
    wire.queueByte(0x00);  // the gate has not opened yet
    wire.queueByte(0x08);  // it has closed again
    wire.queueByte(c.prescaler);
    queueWord(c.counterLeft);
    EXPECT_DOUBLE_EQ(measureFrequency(10).value_or(-1), c.hertz);
    EXPECT_EQ(boxDriver().overflow, c.overflow);
    EXPECT_EQ(boxControlValues(wire.takeLog()), (std::vector<std::string>{"C1", "49", "F9", "C9"}));
  }
}

// A key ends the waits; a gate that did not both open and close is no reading, whatever the
// counters hold.
TEST_F(TimerMeasurements, FrequencyOfAGateCutShortByAKeyIsNoReading) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> statuses;
    bool reading;
  };
  const Case cases[] = {
      {"not opened", {0x08}, false},
      {"opened, not closed", {0x00, 0x00}, false},
      {"opened and closed", {0x00, 0x08}, true},
  };
  for (const Case& c : cases) {
    pc::pushKey(pc::charKey('x'));
    for (std::uint8_t s : c.statuses) wire.queueByte(s);
    if (c.reading) {
      wire.queueByte(8);
      queueWord(65535 - 78);
    }
    EXPECT_EQ(measureFrequency(10), c.reading ? std::optional<double>(500'000) : std::nullopt) << c.what;
    EXPECT_EQ(boxControlValues(wire.takeLog()), (std::vector<std::string>{"C1", "49", "F9", "C9"})) << c.what;
    EXPECT_TRUE(pc::keyPressed()) << "the key is left for the screen";
    pc::clearKeyBuffer();
    wire.nibbles.clear();
  }
}

// The counter runs round after 64 * 65536 pulses and reads low again: the gate is watched while it
// is open, and a count that falls back by more than half the range has run past the end.
TEST_F(TimerMeasurements, FrequencyPastTheCountersRangeSaysOverflow) {
  struct Case {
    std::vector<std::uint16_t> countsWhileOpen;  // counter 2 as read while the gate is open
    std::uint16_t countAtTheEnd;
    bool overflow;
  };
  const Case cases[] = {
      {{65535 - 1000, 65535 - 30000}, 65535 - 60000, false},  // in range all along
      {{65535 - 60000, 65535 - 2000}, 65535 - 12000, true},   // round once while open
      {{65535 - 60000}, 65535 - 2000, true},                  // round after the last look
      {{65535 - 30000, 65535 - 29000}, 65535 - 30500, false},  // a little back, as a torn read can be
  };
  for (const Case& c : cases) {
    wire.queueByte(0x00);  // the gate has opened
    for (std::uint16_t left : c.countsWhileOpen) {
      wire.queueByte(0x00);  // still open
      wire.queueByte(0);
      queueWord(left);
    }
    wire.queueByte(0x08);  // closed
    wire.queueByte(0);
    queueWord(c.countAtTheEnd);
    measureFrequency(10);
    EXPECT_EQ(boxDriver().overflow, c.overflow) << c.countAtTheEnd;
    EXPECT_TRUE(wire.nibbles.empty());
    wire.takeLog();
  }
}

TEST_F(TimerMeasurements, PeriodFromTheFirstEventToTheSecond) {
  wire.queueByte(0x00);  // waiting for the first event
  wire.queueByte(0x01);
  wire.queueByte(0x03);  // waiting for the second
  wire.queueByte(0x01);
  queueWord(65534);  // cycles of the reference, counted down
  queueWord(5000);   // the part of the cycle still running
  EXPECT_DOUBLE_EQ(measurePeriod(10000), 0.00375);
  std::string log = wire.takeLog();
  EXPECT_EQ(boxControlValues(log), (std::vector<std::string>{"C1", "49", "CB", "EB", "CB"}));
  EXPECT_NE(log.find("D33 C01 C00 C0A D34"), std::string::npos) << "counter 0 of timer B as rate generator";
}

TEST_F(TimerMeasurements, PhaseTimesOnePulseAgainstFourTimesTheReference) {
  wire.queueByte(0x01);  // the pulse has begun
  wire.queueByte(0x00);  // and ended
  queueWord(65535);
  queueWord(4000 - 375);
  EXPECT_DOUBLE_EQ(measurePhase(1000), 375 / 4'000'000.0);
  EXPECT_EQ(boxControlValues(wire.takeLog()), (std::vector<std::string>{"C1", "49", "FD", "ED", "CD"}));
}

TEST_F(TimerMeasurements, AWaitingKeyEndsAWaitForASignalThatNeverComes) {
  pc::pushKey(pc::charKey('x'));
  for (int i = 0; i < 8; ++i) wire.queueByte(0x00);  // no event ever
  measurePeriod(10000);
  EXPECT_EQ(boxControlValues(wire.takeLog()), (std::vector<std::string>{"C1", "49", "CB", "EB", "CB"}));
  EXPECT_TRUE(pc::keyPressed()) << "the key is left for the screen";
}

TEST_F(TimerMeasurements, CountingRunsOnFromItsStart) {
  startCounting();
  EXPECT_EQ(boxControlValues(wire.takeLog()), (std::vector<std::string>{"C1", "49", "B8"}));
  wire.queueByte(63);
  queueWord(65535 - 2);
  EXPECT_DOUBLE_EQ(readCount(), 64 * 2 + 63);
  EXPECT_FALSE(boxDriver().overflow);
  wire.queueByte(0);
  queueWord(0x00FF);
  readCount();
  EXPECT_TRUE(boxDriver().overflow) << "the high byte has run out";
  for (std::uint16_t left : {0xFF00, 0xF000}) {
    wire.queueByte(0);
    queueWord(left);
    readCount();
    EXPECT_TRUE(boxDriver().overflow) << "run round and counting on from the start: " << left;
  }
  startCounting();
  wire.takeLog();
  wire.queueByte(0);
  queueWord(0xF000);
  readCount();
  EXPECT_FALSE(boxDriver().overflow) << "a new count starts in range";
}

}  // namespace
}  // namespace iokasse
