#pragma once
// The AT's two 8259 interrupt controllers and the CPU's interrupt flag. Handlers run one at a
// time, never on the program's own thread and never while it has interrupts disabled: on the
// interrupt thread, or on the device thread that raised the line, which saves waking a second
// thread when an event comes from another process.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "ports/ports.h"

namespace ports {

namespace pic {
constexpr std::uint16_t masterCommand = 0x20, masterMask = 0x21;
constexpr std::uint16_t slaveCommand = 0xA0, slaveMask = 0xA1;
constexpr std::uint8_t nonSpecificEoi = 0x20;
constexpr std::uint8_t specificEoi = 0x60;  // low three bits name the line
constexpr std::uint8_t readIrr = 0x0A, readIsr = 0x0B;
constexpr int cascadeIrq = 2;
constexpr int lineCount = 16;
}  // namespace pic

constexpr int vectorOfIrq(int irq) { return irq < 8 ? 0x08 + irq : 0x70 + irq - 8; }

class InterruptController {
 public:
  InterruptController();
  ~InterruptController();
  InterruptController(const InterruptController&) = delete;
  InterruptController& operator=(const InterruptController&) = delete;

  // Device side: a level that stays (a UART's output) or an edge that does not (the ACK pulse).
  void setLine(int irq, bool level);
  void pulse(int irq);
  // A request of the line waits, or its routine has not ended with an end of interrupt yet.
  bool unfinished(int irq);

  // chip 0 is the master (ports 0x20/0x21), chip 1 the slave (0xA0/0xA1).
  std::uint8_t readMask(int chip);
  void writeMask(int chip, std::uint8_t mask);
  std::uint8_t readCommand(int chip);
  void writeCommand(int chip, std::uint8_t command);

  InterruptHandler vector(int number);
  void setVector(int number, InterruptHandler handler);
  void restoreVectors();

  void disable();
  void enable();
  // No handler runs after this returns.
  void stop();

  // For device threads: raises what raise() raises and runs what is due on this thread, without
  // waking the interrupt thread for it. On return no handler runs anywhere and nothing deliverable
  // waits, so a raised line has been served unless it is masked; while interrupts are disabled it
  // waits for them to come back.
  void deliverHere(const std::function<void()>& raise);

 private:
  void run();
  void wakeIfDue();
  bool deliverable() const;
  int nextRequest() const;
  void deliver(std::unique_lock<std::mutex>& lock);
  void endOfInterrupt(int irq);

  std::mutex mutex_;
  std::condition_variable requested_;
  std::condition_variable handlerDone_;
  std::uint16_t levels_ = 0;
  std::uint16_t requests_ = 0;   // IRR of both chips
  std::uint16_t inService_ = 0;  // ISR of both chips
  std::array<std::uint8_t, 2> masks_{0xB8, 0x8F};  // as a BIOS leaves them: timer, keyboard, cascade on
  std::array<bool, 2> readsIsr_{false, false};
  bool enabled_ = true;
  std::thread::id disabledBy_;
  bool raised_ = false;  // the thread that disabled interrupts runs at real-time priority meanwhile
  bool handlerRunning_ = false;
  bool stopping_ = false;
  std::array<InterruptHandler, 256> vectors_{};
  std::array<InterruptHandler, 256> foundVectors_{};
  std::array<bool, 256> taken_{};
  std::thread thread_;
};

}  // namespace ports
