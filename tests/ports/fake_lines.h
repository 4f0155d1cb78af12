/*
 * Stands in for a serial and a parallel line so that tests need no hardware. Each line object only
 * refers to a wire struct owned by the test, which can therefore still read output and change
 * inputs after handing the line to a port. The wire must outlive its line. The serial wire's mutex
 * guards the data passed between threads, while the parallel wire has no lock.
 */
#pragma once
// Lines that a test drives by hand: what the UART or port wrote, and what the wire brings.
#include <deque>
#include <mutex>
#include <vector>

#include "ports/parallel_line.h"
#include "ports/serial_line.h"

struct FakeSerialWire {
  std::mutex mutex;
  ports::SerialFormat format;
  ports::ModemOutputs outputs;
  ports::ModemInputs inputs;
  std::vector<std::uint8_t> sent;
  std::deque<ports::ReceivedByte> incoming;
  bool paced = false;
  std::function<void()> notify;

  void bring(ports::ReceivedByte byte) {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(byte);
    }
    // Called with the mutex released: the notified side may come straight back through receive()
    // or inputs(), which lock the same non-recursive mutex and would deadlock.
    if (notify) notify();
  }
  void setInputs(ports::ModemInputs in) {
    {
      std::lock_guard lock(mutex);
      inputs = in;
    }
    if (notify) notify();
  }
};

class FakeSerialLine final : public ports::SerialLine {
 public:
  explicit FakeSerialLine(FakeSerialWire& wire) : wire_(wire) {}
  void startWatching(std::function<void()> notify) override { wire_.notify = std::move(notify); }
  void setFormat(const ports::SerialFormat& f) override {
    std::lock_guard lock(wire_.mutex);
    wire_.format = f;
  }
  void setBreak(bool) override {}
  ports::Clock::time_point send(std::uint8_t byte) override {
    std::lock_guard lock(wire_.mutex);
    wire_.sent.push_back(byte);
    return ports::Clock::now();
  }
  std::optional<ports::ReceivedByte> receive(bool receiverFull) override {
    std::lock_guard lock(wire_.mutex);
    // When the receiver is full the byte stays queued, so a later call still gets it, in order.
    if (wire_.incoming.empty() || receiverFull) return std::nullopt;
    ports::ReceivedByte b = wire_.incoming.front();
    wire_.incoming.pop_front();
    return b;
  }
  bool pacesCharacters() const override { return wire_.paced; }
  void discardReceived() override {
    std::lock_guard lock(wire_.mutex);
    wire_.incoming.clear();
  }
  void setOutputs(ports::ModemOutputs o) override {
    std::lock_guard lock(wire_.mutex);
    wire_.outputs = o;
  }
  ports::ModemInputs inputs() override {
    std::lock_guard lock(wire_.mutex);
    ports::ModemInputs in = wire_.inputs;
    // The copy keeps the change flags and the wire loses them, so each change is reported once
    // while the levels stay as they were.
    wire_.inputs.ctsChanged = wire_.inputs.dsrChanged = wire_.inputs.dcdChanged = wire_.inputs.riTrailingEdge = false;
    return in;
  }

 private:
  FakeSerialWire& wire_;
};

struct FakeParallelWire {
  std::uint8_t data = 0;
  std::uint8_t controlPins = 0;
  std::uint8_t statusPins = ports::statusPin::all;
  ports::AckWatch ack;
};

class FakeParallelLine final : public ports::ParallelLine {
 public:
  explicit FakeParallelLine(FakeParallelWire& wire) : wire_(wire) {}
  void startWatching(ports::AckWatch ack) override { wire_.ack = std::move(ack); }
  void writeData(std::uint8_t pins) override { wire_.data = pins; }
  void writeControl(std::uint8_t pins) override { wire_.controlPins = pins; }
  std::uint8_t readStatus() override { return wire_.statusPins; }

 private:
  FakeParallelWire& wire_;
};
