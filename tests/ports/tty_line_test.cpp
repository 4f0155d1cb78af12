/*
 * Tests the serial line on a tty device, using a pseudo-terminal in place of hardware. The UART
 * opens the slave side and the test reads and writes the master side, so bytes pass through the
 * kernel's real tty layer. What a pseudo-terminal cannot show, such as word length flags and modem
 * lines, is checked on the plain functions that convert formats and line states to and from
 * termios and TIOCM bits.
 */
#include "ports/tty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "ports/uart.h"
#include "tests/ports/write_all.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

// A pseudo-terminal pair: the UART drives the tty side, the test plays the far end.
struct PtyPair {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  std::string slavePath;
  PtyPair() {
    // The slave side can be opened only after grantpt and unlockpt. ptsname returns a static
    // buffer, so the path is copied at once.
    grantpt(master);
    unlockpt(master);
    slavePath = ptsname(master);
  }
  ~PtyPair() { close(master); }

  // Waits up to 2 s for each piece and returns what it has on a timeout or a closed line. It never
  // reads past n, so later bytes stay for the next call.
  std::string readSome(std::size_t n) {
    std::string got;
    while (got.size() < n) {
      pollfd in{master, POLLIN, 0};
      if (poll(&in, 1, 2000) <= 0) break;
      char buf[64];
      ssize_t r = read(master, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }
};

// The 2 s limit covers the whole call. Asking for more than is expected makes it wait the limit
// out, which reveals characters that should not be there.
std::string receiveAll(Uart& uart, std::size_t n) {
  std::string got;
  for (auto end = std::chrono::steady_clock::now() + 2s; got.size() < n && std::chrono::steady_clock::now() < end;) {
    if (uart.read(uartReg::lineStatus) & lsr::dataReady)
      got += static_cast<char>(uart.read(uartReg::data));
    else
      std::this_thread::sleep_for(1ms);
  }
  return got;
}

// A UART over the tty side of pty, watching it.
std::unique_ptr<Uart> uartOnTty(const PtyPair& pty) {
  OpenResult<SerialLine> opened = openTtyLine(pty.slavePath);
  EXPECT_TRUE(opened) << opened.error;
  if (!opened) return nullptr;
  // Fetched before the UART takes ownership of the line, as startWatching() is called only once
  // the UART exists.
  SerialLine* line = opened.line.get();
  auto uart = std::make_unique<Uart>(std::move(opened.line), [](bool) {});
  line->startWatching([] {});
  return uart;
}

TEST(TtyLine, CarriesBytesAt1200Baud7N2ThroughAPseudoTerminal) {
  PtyPair pty;
  std::unique_ptr<Uart> owned = uartOnTty(pty);
  ASSERT_TRUE(owned);
  Uart& uart = *owned;

  // Divisor 96 gives 115200 / 96 = 1200 baud; 0x06 then clears DLAB and selects 7 data bits, no
  // parity and 2 stop bits.
  uart.write(uartReg::lineControl, lcr::dlab);
  uart.write(uartReg::data, 96);
  uart.write(uartReg::interruptEnable, 0);
  uart.write(uartReg::lineControl, 0x06);

  // A pseudo-terminal keeps speed and stop bits but always reports 8 data bits, so the word
  // length shows in what arrives below.
  termios t{};
  ASSERT_EQ(tcgetattr(pty.master, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B1200);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & PARENB);

  for (char c : std::string("D")) uart.write(uartReg::data, static_cast<std::uint8_t>(c));
  EXPECT_EQ(pty.readSome(1), "D");

  // 0xFF crosses the tty doubled (the error marking is on) and comes out once, cut to 7 bits.
  std::string frame = "DC-1.2345mV  \r\xFF";
  ASSERT_EQ(write(pty.master, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  // Only the last byte has its top bit set, so the cut to 7 bits changes it alone: 0xFF becomes
  // 0x7F.
  EXPECT_EQ(receiveAll(uart, frame.size()), "DC-1.2345mV  \r\x7F");
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::errors, 0);
}

// More than the line keeps arrives while nobody reads; after the discard only what comes next is
// there, with no overrun for what was lost before.
TEST(TtyLine, DiscardLeavesOnlyWhatComesAfter) {
  PtyPair pty;
  std::unique_ptr<Uart> owned = uartOnTty(pty);
  ASSERT_TRUE(owned);
  Uart& uart = *owned;
  ASSERT_TRUE(writeAll(pty.master, std::string(6000, 'x')));
  // Gives the bytes time to cross the tty; those arriving after the discard would count as new.
  std::this_thread::sleep_for(200ms);
  uart.discardReceived();
  ASSERT_EQ(write(pty.master, "ok", 2), 2);
  // Asks for one character more than was sent, so a leftover x would show.
  EXPECT_EQ(receiveAll(uart, 3), "ok");
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::errors, 0);
}

TEST(TtyLine, PseudoTerminalHasNoModemLinesAndReadsThemOff) {
  PtyPair pty;
  OpenResult<SerialLine> opened = openTtyLine(pty.slavePath);
  ASSERT_TRUE(opened) << opened.error;
  opened.line->setOutputs({true, true});
  ModemInputs in = opened.line->inputs();
  EXPECT_FALSE(in.cts || in.dsr || in.dcd || in.ri);
}

TEST(TtyLine, FormatsBecomeTermiosSettings) {
  struct Case {
    SerialFormat format;
    speed_t speed;
    tcflag_t set;
    tcflag_t clear;
  };
  // With CMSPAR the parity bit is fixed, and PARODD picks its value: clear means space. So the odd
  // row needs CMSPAR off and the space row needs PARODD off.
  const Case cases[] = {
      {{1200, 7, 2, Parity::None}, B1200, CS7 | CSTOPB | CLOCAL | CREAD, PARENB | CRTSCTS},
      {{9600, 8, 1, Parity::None}, B9600, CS8, CSTOPB | PARENB},
      {{2400, 7, 1, Parity::Odd}, B2400, CS7 | PARENB | PARODD, CMSPAR},
      {{4800, 8, 1, Parity::Space}, B4800, CS8 | PARENB | CMSPAR, PARODD},
  };
  termios found{};
  // Starts from flow control switched on and a different word length, to show that settings found
  // on the device do not survive.
  found.c_cflag = CRTSCTS | HUPCL | CS5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.baud);
    termios t = termiosFor(found, c.format);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    // The word length is a field of two bits, not a set of flags. The bits of CS7 are also set in
    // CS8, so it has to be compared as a whole.
    EXPECT_EQ(t.c_cflag & CSIZE, c.set & CSIZE);
    EXPECT_EQ(t.c_cflag & (c.set & ~CSIZE), c.set & ~CSIZE);
    EXPECT_EQ(t.c_cflag & c.clear, 0u);
    EXPECT_TRUE(t.c_iflag & PARMRK) << "errors must come marked";
  }
}

TEST(TtyLine, NearestStandardSpeedStandsInForOddDivisors) {
  EXPECT_EQ(nearestStandardBaud(1200), 1200);
  EXPECT_EQ(nearestStandardBaud(115200 / 10), 9600);
  // 115200 / 7 is 16457, which lies 2743 below 19200 but 6857 above 9600. Likewise 23040 in the
  // next line is nearer to 19200 than to 38400.
  EXPECT_EQ(nearestStandardBaud(115200 / 7), 19200);
  EXPECT_EQ(nearestStandardBaud(115200 / 5), 19200);
}

TEST(TtyLine, ModemLinesMeetTheirOwnTiocmBits) {
  EXPECT_EQ(tiocmBitsOf({}), 0);
  EXPECT_EQ(tiocmBitsOf({.dtr = true}), TIOCM_DTR);
  EXPECT_EQ(tiocmBitsOf({.rts = true}), TIOCM_RTS);
  EXPECT_EQ(tiocmBitsOf({.dtr = true, .rts = true}), TIOCM_DTR | TIOCM_RTS);

  // One row for each input catches swapped bits; the last row checks that bits for other lines do
  // not leak into the inputs.
  const std::pair<int, ModemInputs> rows[] = {
      {0, {}},
      {TIOCM_CTS, {.cts = true}},
      {TIOCM_DSR, {.dsr = true}},
      {TIOCM_CD, {.dcd = true}},
      {TIOCM_RNG, {.ri = true}},
      {TIOCM_DTR | TIOCM_RTS | TIOCM_LE | TIOCM_ST | TIOCM_SR, {}},
  };
  for (auto [bits, lines] : rows) {
    ModemInputs in = modemInputsOf(bits);
    EXPECT_EQ(std::tie(in.cts, in.dsr, in.dcd, in.ri), std::tie(lines.cts, lines.dsr, lines.dcd, lines.ri))
        << std::hex << bits;
  }
}

TEST(TtyLine, MissingDeviceIsAnError) {
  OpenResult<SerialLine> opened = openTtyLine("/dev/ttyNoSuch9");
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error, "cannot open /dev/ttyNoSuch9: No such file or directory");
}

}  // namespace
