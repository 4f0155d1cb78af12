#pragma once
// A parallel line with a pretend box behind it: it logs what the driver does to the port's
// registers as "D42" (data register), "C0A" (control register) and "R" (a status read), and
// answers the status reads with queued nibbles.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "iokasse/box_driver.h"
#include "pc/settings.h"
#include "ports/parallel_port.h"
#include "ports/port_space.h"

namespace iokasse {

struct BoxWire {
  std::string log;
  std::deque<std::uint8_t> nibbles;
  ports::AckWatch ack;

  void queueByte(std::uint8_t b) { nibbles.insert(nibbles.end(), {std::uint8_t(b & 0xF), std::uint8_t(b >> 4)}); }
  void queueSample(std::uint16_t s) {
    nibbles.insert(nibbles.end(), {std::uint8_t(s >> 8 & 0xF), std::uint8_t(s >> 4 & 0xF), std::uint8_t(s & 0xF)});
  }
  std::string takeLog() { return std::exchange(log, {}); }
};

class FakeBoxLine final : public ports::ParallelLine {
 public:
  explicit FakeBoxLine(BoxWire& wire) : wire_(wire) {}
  void startWatching(ports::AckWatch ack) override { wire_.ack = std::move(ack); }
  void writeData(std::uint8_t pins) override { note('D', pins); }
  void writeControl(std::uint8_t pins) override {
    control_ = pins ^ ports::lptControl::invertedPins;
    note('C', control_);
  }
  // The box's nibble: data bit 3 on BUSY (read inverted), 2 on ERROR, 1 on PAPER END, 0 on SELECT.
  std::uint8_t readStatus() override {
    wire_.log += wire_.log.empty() ? "R" : " R";
    if (wire_.nibbles.empty()) return ports::statusPin::all;
    std::uint8_t n = wire_.nibbles.front();
    wire_.nibbles.pop_front();
    namespace pin = ports::statusPin;
    return static_cast<std::uint8_t>((n & 8 ? 0 : pin::busy) | (n & 4 ? pin::error : 0) |
                                     (n & 2 ? pin::paperEnd : 0) | (n & 1 ? pin::select : 0) | pin::ack);
  }

 private:
  void note(char what, std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%s%c%02X", wire_.log.empty() ? "" : " ", what, value);
    wire_.log += text;
  }
  BoxWire& wire_;
  std::uint8_t control_ = 0;
};

// Every port left out but the fakes a test attaches, and the driver as the program starts it.
class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1",
                             "LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
      setenv(name, "none", 1);
    pc::readProgramSettings();
    BoxDriver& d = boxDriver();
    d.portNumber = 0;
    d.base = 0;
    d.irq = 0;
    d.installed = false;
    d.errors = 0;
    d.irqEnable = 0;
    d.channel = 0;
    d.savedIrq.reset();
    d.savedVector = nullptr;
  }
  void TearDown() override { ports::shutdownPorts(); }

  // The box on LPTn, with the driver set to that port.
  void attachBox(int n, BoxWire& wire) {
    ports::attachParallelLine(n, std::make_unique<FakeBoxLine>(wire));
    wire.takeLog();
    boxDriver().portNumber = static_cast<std::uint8_t>(n);
    boxDriver().base = ports::parallelBase(n);
  }
};

}  // namespace iokasse
