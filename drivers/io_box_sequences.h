/*
 * Drives the box by putting address and value bytes on the port's data lines and toggling its
 * control lines around them; replies come back as nibbles on the status lines. Two values carry
 * over between calls: irqShadow, merged into control writes, and channelShadow, added to several
 * register addresses and set by readAdc. The measurements load the timers while the box control
 * byte holds them in set-up, start them with another control byte, poll the status with a time
 * limit and read the counters back. startCounting has to come before readCountedPulses.
 */
#pragma once
// The register sequences of iokasse's box driver, written out here so that the tests and the
// benchmarks drive the box exactly as the program does: through the parallel port's three registers.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>

#include "ports/interrupt_controller.h"
#include "ports/port_addresses.h"
#include "ports/ports.h"

struct BoxPort {
  std::uint16_t base = ports::parallelBase(1);
  int irq = ports::parallelIrq(1);
  std::atomic<std::uint8_t> irqShadow{0};
  std::atomic<std::uint8_t> channelShadow{0};

  void data(std::uint8_t v) { ports::writePort(base, v); }
  void control(std::uint8_t v) { ports::writePort(base + 2, v | irqShadow.load()); }
  // Leaves the interrupt enable bit out, so it drops on the port until the next control() puts it
  // back.
  void controlWithoutShadow(std::uint8_t v) { ports::writePort(base + 2, v); }

  // Data bit 3 from BUSY as read, 2 from ERROR, 1 from PAPER END, 0 from SELECT.
  std::uint8_t nibble() {
    std::uint8_t s = ports::readPort(base + 1);
    return static_cast<std::uint8_t>(((s & 0x80) ? 8 : 0) | ((s & 0x08) ? 4 : 0) | ((s & 0x20) ? 2 : 0) |
                                     ((s & 0x10) ? 1 : 0));
  }

  void latch(std::uint8_t address) {
    data(address);
    control(0x01);
    control(0x00);
  }

  void writeRegister(std::uint8_t address, std::uint8_t value) {
    latch(address);
    control(0x0A);
    data(value);
    control(0x08);
    control(0x00);
  }

  // Needs the address already on the data lines; the low nibble is offered under 0x06, the high
  // one under 0x04.
  std::uint8_t readByte() {
    control(0x06);
    std::uint8_t low = nibble();
    control(0x04);
    std::uint8_t high = nibble();
    control(0x00);
    return static_cast<std::uint8_t>(high << 4 | low);
  }

  void writePpi(int reg, std::uint8_t value) {
    // Control writes from here on carry no interrupt enable; startSampling sets it again.
    irqShadow = 0;
    writeRegister(static_cast<std::uint8_t>(0x40 + reg), value);
  }
  void writeTimer(int reg, std::uint8_t value) { writeRegister(static_cast<std::uint8_t>(0x20 + reg), value); }
  void writeCount(int reg, std::uint16_t value) {
    writeTimer(reg, static_cast<std::uint8_t>(value & 0xFF));
    writeTimer(reg, static_cast<std::uint8_t>(value >> 8));
  }

  std::uint8_t readPpi(int reg) {
    data(static_cast<std::uint8_t>(0x40 + reg));
    control(0x01);
    return readByte();
  }

  std::uint8_t readBoxStatus() {
    data(static_cast<std::uint8_t>(0x80 + channelShadow));
    control(0x01);
    return readByte();
  }

  std::uint8_t readTimer(int reg) {
    auto address = static_cast<std::uint8_t>(0x20 + reg);
    data(address);
    control(0x01);
    data(address);
    control(0x00);
    return readByte();
  }
  // Two reads of the same register give the low byte, then the high one. The first is stored in
  // its own statement because the operands of | have no fixed order.
  std::uint16_t readCount(int reg) {
    std::uint8_t low = readTimer(reg);
    return static_cast<std::uint16_t>(readTimer(reg) << 8 | low);
  }

  // Six bits, 0 to 63: the low nibble as usual, and bits 4 and 5 taken straight from their places
  // in the status register.
  std::uint8_t readPrescaler() {
    latch(static_cast<std::uint8_t>(0x60 + channelShadow));
    control(0x06);
    std::uint8_t low = nibble();
    control(0x04);
    std::uint8_t high = ports::readPort(base + 1) & 0x30;
    control(0x00);
    return static_cast<std::uint8_t>(high | low);
  }

  // Twelve bits, highest nibble first, with 0x06 and 0x04 alternating to step through them. The
  // channel stays in channelShadow for later register addresses.
  std::uint16_t readAdc(std::uint8_t channel) {
    channelShadow = channel;
    data(channel);
    controlWithoutShadow(0x01);
    controlWithoutShadow(0x06);
    std::uint16_t result = static_cast<std::uint16_t>(nibble() << 8);
    control(0x04);
    result |= static_cast<std::uint16_t>(nibble() << 4);
    control(0x06);
    result |= nibble();
    control(0x00);
    return result;
  }

  std::uint8_t dacAddress(int converter) { return static_cast<std::uint8_t>((converter ? 0x80 : 0x60) + channelShadow); }
  // Sends the low eight bits, then the upper eight of the twelve: 0xABC goes out as 0xBC and 0xAB.
  void writeDac(int converter, std::uint16_t value) {
    latch(dacAddress(converter));
    data(static_cast<std::uint8_t>(value & 0xFF));
    control(0x02);
    control(0x00);
    data(static_cast<std::uint8_t>(value >> 4));
    control(0x08);
    control(0x00);
  }
  // Sends only the upper eight bits, which saves a strobe; the lowest four of value are ignored.
  void writeDacHigh(int converter, std::uint16_t value) {
    latch(dacAddress(converter));
    data(static_cast<std::uint8_t>(value >> 4));
    control(0x08);
    control(0x00);
  }

  void writeBoxControl(std::uint8_t value) {
    latch(static_cast<std::uint8_t>(0xA0 + channelShadow));
    control(0x02);
    data(value);
    control(0x00);
    // Moves the latched address on from the control register.
    latch(static_cast<std::uint8_t>(0x40 + channelShadow));
  }

  bool detectPpi() {
    writePpi(3, 0x92);
    writePpi(2, 0x37);
    return readPpi(2) == 0x37;
  }

  // Interrupts stay off until timers, port and interrupt controller agree. The irq must be 0 to 7,
  // since only the master controller's mask is changed.
  void startSampling(int rate) {
    ports::disableInterrupts();
    writeBoxControl(0xC1);
    writeTimer(3, 0x74);
    writeCount(1, 2);
    // Half the ticks per sample, as counter 1 divides by the other 2: a rate of 8000 gives 250.
    // Rates below 31 give a count that does not fit 16 bits.
    auto n = static_cast<std::uint16_t>(std::lround(4'000'000.0 / rate / 2));
    writeTimer(3, 0x34);
    writeCount(0, n);
    writeBoxControl(0xE8);
    // Set before the direct write, so that later control() calls keep the enable bit.
    irqShadow = 0x10;
    ports::writePort(base + 2, 0x10);
    ports::writePort(ports::pic::masterMask, ports::readPort(ports::pic::masterMask) & ~(1 << irq));
    ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
    ports::enableInterrupts();
  }

  void stopSampling() {
    ports::disableInterrupts();
    // Masked first, so that no sampling interrupt is delivered while the rest is taken down.
    ports::writePort(ports::pic::masterMask, ports::readPort(ports::pic::masterMask) | (1 << irq));
    irqShadow = 0;
    ports::writePort(base + 2, 0x00);
    writeTimer(0x13, 0x72);
    writeBoxControl(0xC9);
    ports::enableInterrupts();
  }

  // The driver polls until a key arrives; a test gives up after a while instead.
  template <typename Condition>
  bool waitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    // The condition is tested at least once, even with a limit of 0, and polled without sleeping.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
      if (std::chrono::steady_clock::now() > end) return false;
    return true;
  }
  bool statusBit(int bit) { return readBoxStatus() >> bit & 1; }

  struct Reading {
    double value = 0;
    bool overflow = false;
  };

  // The gate is in milliseconds, because counter 0 divides 4 MHz by 4000, and must not be 0. Gives
  // nothing if the gate is not seen to open and close within five seconds each.
  std::optional<Reading> measureFrequency(std::uint16_t gate) {
    writeBoxControl(0xC1);
    for (std::uint8_t word : {0x34, 0x72, 0xB2}) writeTimer(3, word);
    writeCount(0, 4000);
    writeCount(1, gate);
    writeCount(2, 0xFFFF);
    writeBoxControl(0x49);
    writeBoxControl(0xF9);
    // Low first, then high, so that a high level from before the start is not taken for the end.
    if (!waitFor([&] { return !statusBit(3); }) || !waitFor([&] { return statusBit(3); })) return std::nullopt;
    writeBoxControl(0xC9);
    std::uint8_t p = readPrescaler();
    std::uint8_t l = readTimer(2);
    std::uint8_t h = readTimer(2);
    // Counter 2 runs down from 65535, one count per 64 pulses, and the prescaler holds the rest.
    // With gate 1000, a counter at 65520 and p = 40 give 64 * 15 + 40 = 1000 Hz. Fewer than 1024
    // counts left is reported as overflow.
    return Reading{(64.0 * (65535 - (256 * h + l)) + p) * 1000 / gate, h < 4};
  }

  void startCounting() {
    writeBoxControl(0xC1);
    for (std::uint8_t word : {0x34, 0x72, 0xB2}) writeTimer(3, word);
    writeCount(0, 4000);
    writeCount(1, 0xFFFF);
    writeCount(2, 0xFFFF);
    writeBoxControl(0x49);
    writeBoxControl(0xB8);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Pulses since startCounting; nothing is stopped or reset, so it can be called repeatedly.
  // Overflow is reported once fewer than 256 counts are left.
  Reading readCountedPulses() {
    std::uint8_t p = readPrescaler();
    std::uint8_t l = readTimer(2);
    std::uint8_t h = readTimer(2);
    std::int32_t count = 64 * (65535 - (256 * h + l)) + p;
    return Reading{static_cast<double>(count), h == 0};
  }

  // The period from one rising edge to the next, or one pulse from its rising to its second edge.
  std::optional<double> measureInterval(std::uint16_t reference, bool phase) {
    // Must fit 16 bits, as the counter is loaded with the truncated value while the sum below uses
    // all of a: with phase, reference may be at most 16383.
    std::uint32_t a = phase ? 4u * reference : reference;
    writeBoxControl(0xC1);
    writeTimer(0x13, 0x34);
    writeTimer(0x13, 0x72);
    writeCount(0x10, static_cast<std::uint16_t>(a));
    writeCount(0x11, 0xFFFF);
    writeBoxControl(0x49);
    writeBoxControl(phase ? 0xFD : 0xCB);
    if (!waitFor([&] { return statusBit(0); }, std::chrono::milliseconds(300))) return std::nullopt;
    writeBoxControl(phase ? 0xED : 0xEB);
    bool ended = phase ? waitFor([&] { return !statusBit(0); }) : waitFor([&] { return !statusBit(1); });
    if (!ended) return std::nullopt;
    writeBoxControl(phase ? 0xCD : 0xCB);
    std::uint16_t c1 = readCount(0x11);
    std::uint16_t c0 = readCount(0x10);
    // Counter 0 runs down from a over and over, and counter 1 counts the rounds. With a = 4000, c1
    // = 65532 and c0 = 1000 that is 3 * 4000 + 3000 = 15000 ticks, or 3.75 ms.
    std::uint32_t ticks = (65535u - c1) * a + (a - c0);
    return ticks / 4'000'000.0;
  }
};
