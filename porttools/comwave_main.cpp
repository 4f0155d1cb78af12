// comwave: a sine wave, one byte a sample, to a serial port and to the first parallel port.
#include <chrono>
#include <cstdint>
#include <string>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/program.h"
#include "pc/text.h"
#include "porttools/link_nibbles.h"
#include "porttools/wave.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"
#include "ports/uart.h"
#include "wiring/wire_lab.h"

namespace {

// Length of one nibble phase in pc::busyWait units. sendNibbles waits it twice, which
// pauseAndResend has to count as well.
constexpr int nibbleHold = 10;
constexpr auto pauseLength = std::chrono::milliseconds(2);

namespace uartReg = ports::uartReg;
namespace lcr = ports::lcr;
constexpr std::uint8_t eightBitsNoParityOneStop = lcr::wordLength;
constexpr std::uint8_t dtrAndRts = ports::mcr::dtr | ports::mcr::rts;
// 115200 / 1200 = 96 fits in one byte, so setUpUart can write 0 to the divisor's high byte. A rate
// of 450 or lower would need a nonzero high byte there.
constexpr std::uint8_t divisor1200 = ports::uartClock / 1200;

// The digit itself selects the port: '3' - '0' gives 3. Enter, letters, extended keys and '1' all
// end up at COM1, so the question is never repeated.
std::uint16_t askComPort() {
  pc::write("Indtast Com-port 1,2,3,4");
  std::uint8_t key = pc::readKey();
  if (key == 0) {
    // An extended key arrives as 0 followed by its scan code. Reading the second byte here keeps
    // it from being taken as a command in runComwave's loop.
    pc::readKey();
  } else {
    pc::write(std::string(1, static_cast<char>(key)));
  }
  pc::writeLn();
  if (key >= '2' && key <= '4') return ports::serialBase(key - '0');
  return ports::serialBase(1);
}

// While DLAB is set, offsets 0 and 1 reach the divisor latch instead of the data and interrupt
// enable registers. The divisor therefore goes in between setting and clearing DLAB, and the
// second write to offset 1, after the clearing, is the one that turns the interrupts off. OUT2
// stays low, which also keeps the UART's interrupt output gated.
void setUpUart(std::uint16_t base) {
  auto reg = [base](std::uint16_t offset) { return static_cast<std::uint16_t>(base + offset); };
  ports::writePort(reg(uartReg::lineControl), ports::readPort(reg(uartReg::lineControl)) | lcr::dlab);
  ports::writePort(reg(uartReg::data), divisor1200);
  ports::writePort(reg(uartReg::interruptEnable), 0);
  ports::writePort(reg(uartReg::lineControl), ports::readPort(reg(uartReg::lineControl)) & ~lcr::dlab & 0xFF);
  ports::writePort(reg(uartReg::lineControl), eightBitsNoParityOneStop);
  ports::writePort(reg(uartReg::interruptEnable), 0);
  ports::writePort(reg(uartReg::modemControl), dtrAndRts);
}

// Every byte takes the clock high and then low, even when its nibbles are equal: 0xA5 goes out as
// 0x15 and then 0x0A, 0x00 as 0x10 and then 0x00. Each value is held so that the receiver has time
// to read it.
void sendNibbles(std::uint16_t lptBase, std::uint8_t byte) {
  porttools::NibblePair phases = porttools::nibblesOf(byte);
  ports::writePort(lptBase, phases.lowPhase);
  pc::busyWait(nibbleHold);
  ports::writePort(lptBase, phases.highPhase);
  pc::busyWait(nibbleHold);
}

// The pauses and the nibbles between them, in the program's own time: the wave keeps its pace
// however late the host ends a pause.
void pauseAndResend(pc::PauseSeries& pace, std::uint16_t lptBase, std::uint8_t byte, bool nibbleMode) {
  pc::pause(pace, pauseLength);
  if (!nibbleMode) return;
  sendNibbles(lptBase, byte);
  pc::countIn(pace, std::chrono::nanoseconds(2 * nibbleHold * pc::busyUnitNs()));
}

int runComwave() {
  std::uint16_t lptBase = ports::biosLptBase(1);
  std::uint16_t comBase = askComPort();
  setUpUart(comBase);

  std::uint8_t counter = 0;
  char lastKey = ' ';
  char mode = ' ';
  int intervalCount = 50;
  porttools::Wave wave;
  pc::PauseSeries pace;
  while (lastKey != pc::ascii::Esc) {
    porttools::WaveSample s = porttools::nextSample(wave);
    // Written without polling line status. At 1200 baud a ten-bit frame takes about 8.3 ms, while
    // the shortest setting, 10 pauses of 2 ms, leaves about 20 ms between samples.
    ports::writePort(comBase, s.byte);
    bool nibbleMode = mode == '8';
    if (nibbleMode) {
      sendNibbles(lptBase, s.byte);
    } else {
      ports::writePort(lptBase, s.level);
    }
    pc::writeLn(pc::formatInt(counter, 0) + " " + pc::formatReal(s.value, 10, 5) + " " + pc::formatInt(s.byte, 0));
    counter = static_cast<std::uint8_t>(counter + 1);
    // In nibble mode the byte goes out once before the pauses and again after each one, so 10
    // pauses give 11 transmissions. Keys are looked at only after the whole series, about 100 ms
    // at the initial 50 pauses.
    for (int i = 0; i < intervalCount; ++i) pauseAndResend(pace, lptBase, s.byte, nibbleMode);
    if (pc::keyPressed()) lastKey = static_cast<char>(pc::readKey());
    if (lastKey >= '1' && lastKey <= '4') {
      intervalCount = (lastKey - '0') * 10;
      lastKey = ' ';
    } else if (lastKey == '5' || lastKey == '8') {
      mode = lastKey;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wiring::wireLab();
  return pc::runProgram(pc::ScreenKind::Text, argc, argv, runComwave);
}
