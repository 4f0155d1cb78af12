/*
 * Four loops work one parallel port from its base address, with the data register at base, status
 * at base + 1 and control at base + 2. Two of them walk a single bit over the outputs while the
 * inputs are watched. The other two pass bytes over the link cable as nibble pairs, with data bit
 * 4 telling the receiver which nibble is on the lines. Keyboard polling ends each loop; those that
 * write to the port also empty the key buffer.
 */
#include "porttools/pinwise_modes.h"

#include <optional>
#include <span>
#include <string>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/text.h"
#include "porttools/link_nibbles.h"
#include "porttools/pinwise_screens.h"
#include "ports/ports.h"

namespace porttools {
namespace {

constexpr int cableReadsPerStep = 20000;
constexpr int signalReadsPerStep = 30000;
constexpr int nibbleHold = 20;
constexpr int pauseBetweenBytes = 40000;
// Input values have five bits and reach 31 at most, so 255 differs from every reading and the
// first one is always shown.
constexpr std::uint8_t noInputYet = 255;

std::uint16_t statusPort(std::uint16_t base) { return static_cast<std::uint16_t>(base + 1); }
std::uint16_t controlPort(std::uint16_t base) { return static_cast<std::uint16_t>(base + 2); }

void writeLabel(int column, int row, const char* label) {
  pc::gotoXY(column, row);
  pc::write(label);
}

void writeLabels(int column, int firstRow, std::span<const char* const> labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) writeLabel(column, firstRow + static_cast<int>(i), labels[i]);
}

// Reads the inputs `reads` times, each read one busy-wait unit long, showing them when they change.
void watchInputs(std::uint16_t base, int reads, int column, int firstRow, std::uint8_t& lastInput) {
  for (int i = 0; i < reads; ++i) {
    std::uint8_t input = readInputValue(base);
    // lastInput belongs to the caller and carries over from one output step to the next, so
    // unchanged inputs are not redrawn.
    if (input != lastInput) {
      showBits(column, firstRow, input, 5);
      lastInput = input;
    }
    pc::busyWait(1);
  }
}

// Waits for the clock line to reach the wanted level; nothing when a key comes first.
std::optional<std::uint8_t> statusWhenLowNibble(std::uint16_t base, bool wantLowNibble) {
  for (;;) {
    if (pc::keyPressed()) return std::nullopt;
    if (lowNibbleOnLines(ports::readPort(statusPort(base))) == wantLowNibble) {
      // The port is read again, so the nibble comes from a reading made after the clock was seen
      // at its level.
      return ports::readPort(statusPort(base));
    }
  }
}

std::optional<std::uint8_t> receiveByte(std::uint16_t base) {
  // Waiting for clock high and then low fixes the nibble order. For 0xA5 the status bits are 0x28
  // in the first phase, giving 0x05, and 0xD0 in the second, giving 0xA0. There is no timeout; a
  // key is the way out when the sender is silent.
  std::optional<std::uint8_t> low = statusWhenLowNibble(base, true);
  if (!low) return std::nullopt;
  std::optional<std::uint8_t> high = statusWhenLowNibble(base, false);
  if (!high) return std::nullopt;
  return static_cast<std::uint8_t>(highNibbleFrom(*high) | lowNibbleFrom(*low));
}

}  // namespace

std::uint8_t readInputValue(std::uint16_t base) {
  std::uint8_t first = ports::readPort(statusPort(base));
  std::uint8_t second = ports::readPort(statusPort(base));
  // Two different readings mean that a line was just changing; the third is then taken as it
  // comes.
  if (first != second) second = ports::readPort(statusPort(base));
  return inputValueOf(second);
}

void runCableTest(std::uint16_t base) {
  static const char* const outputs[] = {"Output bit 0", "Output bit 1", "Output bit 2", "Output bit 3",
                                        "Output bit 4"};
  static const char* const inputs[] = {"Input  bit 0", "Input  bit 1", "Input  bit 2", "Input  bit 3",
                                       "Input  bit 4"};
  showTitle();
  writeLabels(10, 7, outputs);
  writeLabels(10, 15, inputs);
  ports::writePort(base, 0);
  std::uint8_t lastInput = noInputYet;
  std::uint16_t bit = 1;
  while (!pc::keyPressed()) {
    // The bit moves on before it is written, so the first step drives bit 1 and bit 0 follows
    // after bit 4.
    bit = nextCableBit(bit);
    ports::writePort(base, static_cast<std::uint8_t>(bit));
    showBits(30, 7, bit, 5);
    watchInputs(base, cableReadsPerStep, 30, 15, lastInput);
  }
  discardKeys();
  ports::writePort(base, 0);
}

void runSender(std::uint16_t base) {
  // The clock starts low, so the first low nibble is announced by a change to high.
  ports::writePort(base, 0);
  std::uint8_t counter = 0;
  while (!pc::keyPressed()) {
    if (counter == 0) {
      showTitle();
      pc::gotoXY(30, 5);
      pc::writeLn("Data sendes");
    }
    // Sixteen numbers fill a column five characters wide: 37 goes to column 11, row 13. When the
    // counter wraps to 0 the screen is cleared.
    pc::gotoXY(counter / 16 * 5 + 1, counter % 16 + 8);
    pc::write(pc::formatInt(counter, 0));
    NibblePair phases = nibblesOf(counter);
    ports::writePort(base, phases.lowPhase);
    pc::busyWait(nibbleHold);
    ports::writePort(base, phases.highPhase);
    pc::busyWait(nibbleHold);
    // The receiver sends no answer, so timing alone keeps the two sides in step. The high nibble
    // stays on the lines during this pause, which gives the receiver time to print.
    pc::busyWait(pauseBetweenBytes);
    counter = static_cast<std::uint8_t>(counter + 1);
  }
  discardKeys();
}

void runReceiver(std::uint16_t base) {
  showTitle();
  pc::writeLn("Klar til modtagelse af 8-bit data med data-bit4/busybit som clock");
  pc::writeLn();
  while (!pc::keyPressed()) {
    std::optional<std::uint8_t> byte = receiveByte(base);
    // A key may come just after a complete byte; that byte is then dropped.
    if (byte && !pc::keyPressed()) pc::writeLn(pc::formatInt(*byte, 4));
  }
}

void runSignalTest(std::uint16_t base) {
  static const char* const dataLow[] = {"Output bit 0", "Output bit 1", "Output bit 2", "Output bit 3"};
  static const char* const dataHigh[] = {"Output bit 4", "Output bit 5", "Output bit 6", "Output bit 7"};
  static const char* const status[] = {"Input  -error", "Input  select", "Input  paper end",
                                       "Input  -acknowledge", "Input  -busy"};
  static const char* const control[] = {"Output -strobe", "Output -auto fd", "Output -init",
                                        "Output -select in"};
  showTitle();
  writeLabel(10, 6, "Dataport:");
  writeLabel(40, 6, "Dataport:");
  writeLabels(10, 8, dataLow);
  writeLabels(40, 8, dataHigh);
  writeLabel(10, 14, "Statusport:");
  writeLabels(10, 16, status);
  writeLabel(40, 14, "Kontrolport:");
  writeLabels(40, 16, control);
  ports::writePort(base, 0);
  std::uint8_t lastInput = noInputYet;
  std::uint16_t bit = 1;
  while (!pc::keyPressed()) {
    bit = nextSignalBit(bit);
    // The low eight positions go to the data register and the next four to control. At bit 256
    // data is 0 and control gets 0x01 ^ 0x0B = 0x0A.
    ports::writePort(base, static_cast<std::uint8_t>(bit & 0xFF));
    ports::writePort(controlPort(base), signalControlValue(bit));
    showBits(30, 8, bit & 0x0F, 4);
    showBits(60, 8, (bit >> 4) & 0x0F, 4);
    showBits(60, 16, bit >> 8, 4);
    watchInputs(base, signalReadsPerStep, 30, 16, lastInput);
  }
  discardKeys();
  ports::writePort(base, 0);
}

}  // namespace porttools
