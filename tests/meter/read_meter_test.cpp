/*
 * Runs readMeter against a fake serial wire and checks the request it sends, the frame it picks
 * from the reply and the errors it reports. readMeter blocks while it waits, so the meter's side
 * has its own thread, which watches the wire for a request, brings the reply once and ends. The
 * tests lock the wire's mutex before they look at its state.
 */
#include "meter/read_meter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "meter/demo_settings.h"
#include "pc/settings.h"
#include "ports/port_space.h"
#include "ports/ports.h"
#include "tests/ports/fake_lines.h"

namespace meter {
namespace {

using namespace std::chrono_literals;

// COM1 over a wire whose far end answers the first request with the given characters.
class ReadMeterTest : public ::testing::Test {
 protected:
  void SetUp() override { ports::attachSerialLine(1, std::make_unique<FakeSerialLine>(wire)); }
  void TearDown() override {
    // Set before the join: if no request was ever sent, the thread would otherwise look for one
    // forever.
    stop = true;
    if (meterSide.joinable()) meterSide.join();
    ports::shutdownPorts();
  }

  void answerWith(std::vector<ports::ReceivedByte> reply) {
    // The reply is copied into the thread, which goes on after this call has returned.
    meterSide = std::thread([this, reply] {
      while (!stop) {
        bool asked = false;
        {
          // The lock covers only the look at the sent bytes and is released before the reply or
          // the sleep, so the port's side can use the wire meanwhile.
          std::lock_guard lock(wire.mutex);
          asked = !wire.sent.empty();
        }
        if (asked) {
          for (const ports::ReceivedByte& b : reply) wire.bring(b);
          return;
        }
        std::this_thread::sleep_for(1ms);
      }
    });
  }

  static std::vector<ports::ReceivedByte> charsOf(const std::string& text) {
    std::vector<ports::ReceivedByte> bytes;
    for (char c : text) bytes.push_back({static_cast<std::uint8_t>(c), {}});
    return bytes;
  }

  FakeSerialWire wire;
  std::thread meterSide;
  std::atomic<bool> stop{false};
};

TEST_F(ReadMeterTest, SendsOneDAndParsesTheReplyOnTheMeterLine) {
  // 0x0C is the vector of IRQ 4, COM1's interrupt; closing must put back the handler found here.
  ports::InterruptHandler before = ports::getInterruptVector(0x0C);
  answerWith(charsOf("DC-1.2345mV  \r"));
  MeterResult r = readMeter(com1PortString);
  ASSERT_EQ(r.error, SerialError::None);
  EXPECT_EQ(r.reading.recordText, "-1.2345");
  EXPECT_EQ(r.reading.unitText, "mV  ");
  std::lock_guard lock(wire.mutex);
  EXPECT_EQ(wire.sent, std::vector<std::uint8_t>{'D'});
  EXPECT_EQ(wire.format, (ports::SerialFormat{1200, 7, 2, ports::Parity::None}));
  EXPECT_FALSE(wire.outputs.dtr) << "DTR drops when the port closes";
  EXPECT_FALSE(wire.outputs.rts);
  EXPECT_EQ(ports::getInterruptVector(0x0C), before);
  EXPECT_EQ(ports::readPort(0x3F8 + 1), 0) << "interrupts of the UART off";
}

// A meter that sends all the time: what came while the port was closed is old, and the request
// may go out in the middle of a frame.
TEST_F(ReadMeterTest, ReplyIsTheFirstWholeFrameAfterTheRequest) {
  for (int i = 0; i < 40; ++i)
    for (const ports::ReceivedByte& b : charsOf("DC 9.9999 V  \r")) wire.bring(b);
  // The first characters are the end of a frame already under way and must be skipped; the frame
  // with 2.0000 comes too late to count.
  answerWith(charsOf("99 V  \rDC 1.0000 V  \rDC 2.0000 V  \r"));
  MeterResult r = readMeter(com1PortString);
  ASSERT_EQ(r.error, SerialError::None);
  EXPECT_EQ(r.reading.recordText, " 1.0000");
}

TEST_F(ReadMeterTest, LineErrorsFailTheReadingButParityAloneDoesNot) {
  struct Case {
    ports::LineErrors errors;
    SerialError result;
  } cases[] = {{{.framing = true}, SerialError::LineError},
               {{.breakReceived = true}, SerialError::LineError},
               {{.overrun = true}, SerialError::LineError},
               {{.parity = true}, SerialError::None}};
  for (const Case& c : cases) {
    std::vector<ports::ReceivedByte> reply = charsOf("DC 1.0000 V  \r");
    // Index 5 is a digit inside the number, and its value stays right, so only the error flag can
    // fail the reading.
    reply[5].errors = c.errors;
    stop = false;
    answerWith(reply);
    EXPECT_EQ(readMeter(com1PortString).error, c.result);
    // Joined here because assigning a new thread to one still joinable would end the program.
    meterSide.join();
    std::lock_guard lock(wire.mutex);
    // An old request left in sent would make the next thread answer before it is asked.
    wire.sent.clear();
    wire.incoming.clear();
  }
}

TEST_F(ReadMeterTest, ShortOrMissingReplyTimesOut) {
  // Without the closing \r the frame never becomes whole.
  answerWith(charsOf("DC 1.00"));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(readMeter(com1PortString, 200ms).error, SerialError::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  std::lock_guard lock(wire.mutex);
  EXPECT_FALSE(wire.outputs.dtr);
}

TEST(ReadMeter, PortWithNoUartCannotOpen) {
  ::setenv("LABKIT_COM1", "none", 1);
  pc::readProgramSettings();
  // Ports set up earlier are dropped, so that the next use goes by the new setting.
  ports::shutdownPorts();
  EXPECT_EQ(readMeter(com1PortString).error, SerialError::CannotOpen);
  EXPECT_EQ(readMeter("COM9:1200,N,7,2").error, SerialError::CannotOpen);
  ::unsetenv("LABKIT_COM1");
  pc::readProgramSettings();
  ports::shutdownPorts();
}

}  // namespace
}  // namespace meter
