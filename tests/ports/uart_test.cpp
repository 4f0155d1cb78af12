/*
 * Drives a Uart through its register reads and writes with a fake serial wire at its other end,
 * and checks what reaches the wire, what the registers read back and the level of the interrupt
 * output. A test puts characters or input lines on the wire, lets service() or a register access
 * pick them up, and then reads registers. The order of the reads matters, because reading a
 * status, data or identification register can itself clear bits or drop the interrupt.
 */
#include "ports/uart.h"

#include <gtest/gtest.h>

#include <thread>

#include "fake_lines.h"

using namespace ports;

namespace {

// The wire and irq stand before uart because its initializer refers to both; members are destroyed
// in reverse order, so they also outlive it. irq holds the last level that the callback was given.
struct UartFixture : ::testing::Test {
  FakeSerialWire wire;
  bool irq = false;
  Uart uart{std::make_unique<FakeSerialLine>(wire), [this](bool level) { irq = level; }};

  // Queues one character with its errors and runs a single service step. While the receiver is
  // still full, that step need not deliver the character, which the tests of waiting characters
  // rely on.
  void receive(std::uint8_t value, LineErrors errors = {}) {
    wire.incoming.push_back({value, errors});
    uart.service();
  }
};

// With DLAB set, the first two registers take the divisor's low and high bytes: 96 and 0 give
// 115200 / 96 = 1200 baud. With it clear, writing 'D' there sends a character and must leave the
// stored 96 alone.
TEST_F(UartFixture, DivisorLatchSharesTheFirstTwoRegistersOnlyWhileDlabIsSet) {
  uart.write(uartReg::lineControl, lcr::dlab);
  uart.write(uartReg::data, 96);
  uart.write(uartReg::interruptEnable, 0);
  uart.write(uartReg::lineControl, 0x06);
  EXPECT_EQ(wire.format.baud, 1200);

  uart.write(uartReg::interruptEnable, ier::modemStatus);
  EXPECT_EQ(uart.read(uartReg::interruptEnable), ier::modemStatus);
  uart.write(uartReg::data, 'D');
  ASSERT_EQ(wire.sent.size(), 1u);
  EXPECT_EQ(wire.sent[0], 'D');

  uart.write(uartReg::lineControl, 0x06 | lcr::dlab);
  EXPECT_EQ(uart.read(uartReg::data), 96);
  EXPECT_EQ(uart.read(uartReg::interruptEnable), 0);
}

TEST(UartFormat, LineControlAndDivisorGiveTheLineFormat) {
  struct Case {
    std::uint8_t lineControl;
    std::uint16_t divisor;
    SerialFormat expected;
  };
  // Bits 0-1 give the data bits, bit 2 the second stop bit, bit 3 turns parity on, and bits 4-5
  // choose its kind. So 0x1A, binary 0001 1010, is seven data bits, one stop bit and even parity;
  // 0x3B adds bit 5 to even parity, which makes it space.
  const Case cases[] = {
      {0x06, 96, {1200, 7, 2, Parity::None}},
      {0x03, 12, {9600, 8, 1, Parity::None}},
      {0x1A, 1, {115200, 7, 1, Parity::Even}},
      {0x0B, 384, {300, 8, 1, Parity::Odd}},
      {0x3B, 6, {19200, 8, 1, Parity::Space}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineControl);
    EXPECT_EQ(formatOf(c.lineControl, c.divisor), c.expected);
  }
}

TEST_F(UartFixture, SevenDataBitsDropTheEighthBothWays) {
  // Seven data bits mean a mask of 0x7F in each direction: 0xC4 leaves as 0x44 and 0xC1 is read as
  // 0x41.
  uart.write(uartReg::lineControl, 0x06);
  uart.write(uartReg::data, 0xC4);
  receive(0xC1);
  EXPECT_EQ(wire.sent.back(), 0x44);
  EXPECT_EQ(uart.read(uartReg::data), 0x41);
}

TEST_F(UartFixture, ModemStatusReadGivesLevelsAndClearsChangesAndTheirInterrupt) {
  uart.write(uartReg::interruptEnable, ier::modemStatus);
  uart.write(uartReg::modemControl, mcr::out2);
  wire.setInputs({.cts = true, .dsr = true});
  uart.service();
  EXPECT_TRUE(irq);
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::modemStatus);

  // This read must follow the checks of irq and the identification, since it clears the delta bits
  // and with them the interrupt. The second read below then finds the levels alone.
  EXPECT_EQ(uart.read(uartReg::modemStatus), msr::cts | msr::dsr | msr::deltaCts | msr::deltaDsr);
  EXPECT_FALSE(irq);
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::nonePending);
  EXPECT_EQ(uart.read(uartReg::modemStatus), msr::cts | msr::dsr);
}

TEST_F(UartFixture, WithItsInterruptOnEachModemChangeIsReadInTurnWithTheLinesItLeft) {
  uart.write(uartReg::interruptEnable, ier::modemStatus);
  uart.write(uartReg::modemControl, mcr::out2);
  wire.setInputs({.cts = true, .dsr = true, .ctsChanged = true, .dsrChanged = true});
  uart.service();
  // Both lines fall again before the program has read anything. The service step after each change
  // lets the UART see two separate changes, so the first read gives the high levels with their
  // deltas and the second the low levels with theirs.
  wire.setInputs({.ctsChanged = true, .dsrChanged = true});
  uart.service();

  EXPECT_EQ(uart.read(uartReg::modemStatus), msr::cts | msr::dsr | msr::deltaCts | msr::deltaDsr)
      << "the pulse is over, but its interrupt shows it";
  EXPECT_TRUE(irq) << "the pulse's end asks for an interrupt of its own";
  EXPECT_EQ(uart.read(uartReg::modemStatus), msr::deltaCts | msr::deltaDsr);
  EXPECT_FALSE(irq);
}

// The level is low before and after, so only the changed flag tells of the pulse. No service step
// comes between: the register read itself has to fetch the inputs.
TEST_F(UartFixture, PulseShorterThanAPollStillSetsTheDeltaBit) {
  wire.setInputs({.dsrChanged = true});
  EXPECT_EQ(uart.read(uartReg::modemStatus), msr::deltaDsr);
}

// The character is already waiting when OUT2 is set, so the write to modem control alone must
// raise the output. OUT2 does not appear among the wire's outputs, where only DTR is on. Reading
// the character removes the cause, and the level drops.
TEST_F(UartFixture, Out2GatesTheInterruptOutput) {
  uart.write(uartReg::interruptEnable, ier::receivedData);
  receive('x');
  EXPECT_FALSE(irq);
  uart.write(uartReg::modemControl, mcr::dtr | mcr::out2);
  EXPECT_TRUE(irq);
  EXPECT_EQ(wire.outputs, (ModemOutputs{true, false}));
  uart.read(uartReg::data);
  EXPECT_FALSE(irq);
}

// Reading the line status clears the error but leaves the character, so the identification falls
// back from line status to received data. The masks keep the transmitter's bits, which are set as
// well, out of the comparison.
TEST_F(UartFixture, LineErrorsShowOnceAndOutrankReceivedData) {
  uart.write(uartReg::interruptEnable, ier::receivedData | ier::lineStatus);
  receive('a', {.framing = true});
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::lineStatus);
  std::uint8_t status = uart.read(uartReg::lineStatus);
  EXPECT_EQ(status & (lsr::dataReady | lsr::framingError), lsr::dataReady | lsr::framingError);
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::receivedData);
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::errors, 0);
}

TEST_F(UartFixture, PacedCharacterWaitsUntilTheProgramHasLetACharacterTimeGoByWithoutReadingTheOneBefore) {
  wire.paced = true;
  receive('1');
  receive('2');
  EXPECT_EQ(uart.read(uartReg::lineStatus) & (lsr::overrun | lsr::dataReady), lsr::dataReady)
      << "a program that has not looked yet loses nothing";
  EXPECT_EQ(uart.read(uartReg::data), '1');
  // No interrupt source has been enabled yet. Once received data is enabled below, the
  // identification reports it, which shows that '2' has followed '1' into the receiver.
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::nonePending);
  uart.write(uartReg::interruptEnable, ier::receivedData);
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::receivedData);
  // Real time has to pass here: one character time in the wire's format, with a millisecond to
  // spare. '2' stays unread meanwhile, so '3' may take its place, but the overrun is reported only
  // at the second status read.
  std::this_thread::sleep_for(characterTime(wire.format) + std::chrono::milliseconds(1));
  receive('3');
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::overrun, 0) << "one late look may be the host's doing";
  EXPECT_EQ(uart.read(uartReg::lineStatus) & (lsr::overrun | lsr::dataReady), lsr::overrun | lsr::dataReady);
  EXPECT_EQ(uart.read(uartReg::data), '3');
}

// Without pacing, '2' stays back however long the program takes, and reading '1' makes room for
// it. Hence no overrun, and both characters arrive in order.
TEST_F(UartFixture, UnpacedCharactersWaitForTheReceiverToEmpty) {
  receive('1');
  receive('2');
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::overrun, 0);
  EXPECT_EQ(uart.read(uartReg::data), '1');
  EXPECT_EQ(uart.read(uartReg::data), '2');
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::dataReady, 0);
}

TEST_F(UartFixture, TransmitterEmptyInterruptComesOnEnableAndIsTakenByReadingTheId) {
  uart.write(uartReg::modemControl, mcr::out2);
  EXPECT_EQ(uart.read(uartReg::lineStatus) & (lsr::holdingEmpty | lsr::transmitterEmpty),
            lsr::holdingEmpty | lsr::transmitterEmpty);
  // The transmitter is already idle, so enabling its interrupt is enough to raise it. irq is
  // checked before the identification is read, because that read takes the interrupt; sending 'x'
  // raises it anew.
  uart.write(uartReg::interruptEnable, ier::transmitterEmpty);
  EXPECT_TRUE(irq);
  EXPECT_EQ(uart.read(uartReg::interruptId), iir::transmitterEmpty);
  EXPECT_FALSE(irq);
  uart.write(uartReg::data, 'x');
  EXPECT_TRUE(irq);
}

TEST_F(UartFixture, LoopbackTurnsOutputsIntoInputsAndKeepsThemOffTheLine) {
  uart.write(uartReg::modemControl, mcr::loop | mcr::dtr | mcr::rts);
  EXPECT_EQ(wire.outputs, ModemOutputs{});
  // DTR comes back as DSR and RTS as CTS. The deltas are masked out because switching to loopback
  // changes the inputs too.
  EXPECT_EQ(uart.read(uartReg::modemStatus) & ~msr::deltas, msr::cts | msr::dsr);
  uart.write(uartReg::data, 'L');
  EXPECT_TRUE(wire.sent.empty());
  EXPECT_EQ(uart.read(uartReg::data), 'L');
}

// The register bits as the 8250's data sheet numbers them, written here as numbers: a name in the
// header that points at the wrong bit cannot agree with itself.
struct DataSheetUart {
  FakeSerialWire wire;
  bool irq = false;
  Uart uart{std::make_unique<FakeSerialLine>(wire), [this](bool level) { irq = level; }};
};

TEST(UartDataSheet, ModemStatusBits) {
  struct Case {
    const char* line;
    ModemInputs inputs;
    std::uint8_t status;
  };
  const Case cases[] = {
      {"CTS, bit 4, and its change, bit 0", {.cts = true}, 0x11},
      {"DSR, bit 5, and its change, bit 1", {.dsr = true}, 0x22},
      {"RI, bit 6, with no change bit while it rises", {.ri = true}, 0x40},
      {"DCD, bit 7, and its change, bit 3", {.dcd = true}, 0x88},
      {"RI's trailing edge, bit 2", {.riTrailingEdge = true}, 0x04},
      {"a CTS pulse seen only by its change", {.ctsChanged = true}, 0x01},
      {"a DSR pulse seen only by its change", {.dsrChanged = true}, 0x02},
      {"a DCD pulse seen only by its change", {.dcdChanged = true}, 0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh UART for each case, since levels left by the case before would show up as further
    // changes.
    DataSheetUart d;
    d.wire.setInputs(c.inputs);
    EXPECT_EQ(d.uart.read(6), c.status);
  }
}

TEST(UartDataSheet, LoopbackFeedsModemControlBitsToModemStatusBits) {
  struct Case {
    std::uint8_t modemControl;
    std::uint8_t status;
  };
  // The looped lines rise from low, so their change bits come with the levels: DTR gives 0x20 |
  // 0x02 = 0x22. RI has a change bit for its trailing edge only, so OUT1 gives plain 0x40.
  const Case cases[] = {
      {0x10 | 0x01, 0x22},  // DTR to DSR
      {0x10 | 0x02, 0x11},  // RTS to CTS
      {0x10 | 0x04, 0x40},  // OUT1 to RI
      {0x10 | 0x08, 0x88},  // OUT2 to DCD
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.modemControl));
    DataSheetUart d;
    d.uart.write(4, c.modemControl);
    EXPECT_EQ(d.uart.read(6), c.status);
    EXPECT_EQ(d.wire.outputs, ModemOutputs{}) << "loopback keeps the outputs off the line";
  }
}

TEST(UartDataSheet, ModemControlDrivesDtrWithBit0AndRtsWithBit1) {
  DataSheetUart d;
  d.uart.write(4, 0x01);
  EXPECT_EQ(d.wire.outputs, (ModemOutputs{.dtr = true, .rts = false}));
  d.uart.write(4, 0x02);
  EXPECT_EQ(d.wire.outputs, (ModemOutputs{.dtr = false, .rts = true}));
  // The second write replaces the first rather than adding to it.
  EXPECT_EQ(d.uart.read(4), 0x02);
}

TEST(UartDataSheet, LineStatusBits) {
  struct Case {
    const char* what;
    LineErrors errors;
    std::uint8_t status;
  };
  // Bit 0 data ready, 1 overrun, 2 parity, 3 framing, 4 break; 5 and 6 say the transmitter is empty.
  const Case cases[] = {
      {"a character", {}, 0x61},
      {"overrun", {.overrun = true}, 0x63},
      {"parity", {.parity = true}, 0x65},
      {"framing", {.framing = true}, 0x69},
      {"break", {.breakReceived = true}, 0x71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSheetUart d;
    EXPECT_EQ(d.uart.read(5), 0x60) << "nothing received, holding and shift register empty";
    d.wire.bring({'a', c.errors});
    d.uart.service();
    EXPECT_EQ(d.uart.read(5), c.status);
    // The character is still unread, so data ready stays: 0x69 for a framing error becomes 0x61,
    // not 0x60.
    EXPECT_EQ(d.uart.read(5), 0x61) << "reading the status clears its error bits";
  }
}

TEST(UartDataSheet, InterruptEnableBitsAndTheIdentificationTheyGive) {
  struct Case {
    const char* what;
    std::uint8_t enable;
    std::uint8_t id;
  };
  // IIR bit 0 is set while nothing is pending; bits 1-2 name the highest source.
  const Case cases[] = {
      {"received data, IER bit 0", 0x01, 0x04},
      {"transmitter empty, IER bit 1", 0x02, 0x02},
      {"line status, IER bit 2", 0x04, 0x06},
      {"modem status, IER bit 3", 0x08, 0x00},
      {"nothing enabled", 0x00, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSheetUart d;
    d.uart.write(4, 0x08);  // OUT2 lets the interrupt out to the bus
    // Each case has all four causes present: a CTS change, a character, its framing error and an
    // idle transmitter. The enable bits alone therefore decide which one is identified.
    d.wire.setInputs({.cts = true});
    d.wire.bring({'a', {.framing = true}});
    d.uart.service();
    d.uart.write(1, c.enable);
    EXPECT_EQ(d.uart.read(1), c.enable);
    // Checked before the identification is read, as that read would take a transmitter empty
    // interrupt and drop the level.
    EXPECT_EQ(d.irq, c.id != 0x01);
    EXPECT_EQ(d.uart.read(2), c.id);
  }
}

TEST(UartDataSheet, LineControlBit7OpensTheDivisorLatch) {
  DataSheetUart d;
  d.uart.write(3, 0x80 | 0x03);
  // Low byte first, then high: 0x0180 is 384, and 115200 / 384 = 300 baud. Both bytes must read
  // back once the latch is opened again.
  d.uart.write(0, 0x80);
  d.uart.write(1, 0x01);
  d.uart.write(3, 0x03);
  EXPECT_EQ(d.wire.format, (SerialFormat{300, 8, 1, Parity::None})) << "divisor 0x0180";
  EXPECT_EQ(d.uart.read(3), 0x03);
  d.uart.write(3, 0x80 | 0x03);
  EXPECT_EQ(d.uart.read(0), 0x80);
  EXPECT_EQ(d.uart.read(1), 0x01);
}

}  // namespace
