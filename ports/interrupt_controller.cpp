#include "ports/interrupt_controller.h"

#include <utility>

#include "pc/realtime_priority.h"

namespace ports {
namespace {

// Set while this thread runs a handler: handlers are never nested, so inside one the interrupt
// flag already is what the program wants and disabling or enabling changes nothing.
thread_local bool inHandler = false;
// Set while a device thread raises lines that it is about to serve itself.
thread_local bool raisingHere = false;

constexpr std::uint16_t bit(int irq) { return static_cast<std::uint16_t>(1u << irq); }

// Fully nested priority of the AT: 0, 1, then the slave's 8..15 in place of 2, then 3..7.
constexpr std::array<int, 16> priority{0, 1, 2, 10, 11, 12, 13, 14, 2, 3, 4, 5, 6, 7, 8, 9};

}  // namespace

InterruptController::InterruptController() : thread_([this] { run(); }) {}

InterruptController::~InterruptController() { stop(); }

void InterruptController::stop() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    requested_.notify_all();
    handlerDone_.notify_all();
    if (!inHandler) handlerDone_.wait(lock, [this] { return !handlerRunning_; });
  }
  thread_.join();
}

void InterruptController::setLine(int irq, bool level) {
  std::lock_guard lock(mutex_);
  bool was = levels_ & bit(irq);
  if (level == was) return;
  levels_ ^= bit(irq);
  // A request latches on the rising edge and goes away with the level, as the 8259's IRR does.
  if (level)
    requests_ |= bit(irq);
  else
    requests_ &= static_cast<std::uint16_t>(~bit(irq));
  wakeIfDue();
}

void InterruptController::pulse(int irq) {
  std::lock_guard lock(mutex_);
  requests_ |= bit(irq);
  wakeIfDue();
}

bool InterruptController::unfinished(int irq) {
  std::lock_guard lock(mutex_);
  return (requests_ | inService_) & bit(irq);
}

std::uint8_t InterruptController::readMask(int chip) {
  std::lock_guard lock(mutex_);
  return masks_[chip];
}

void InterruptController::writeMask(int chip, std::uint8_t mask) {
  std::lock_guard lock(mutex_);
  masks_[chip] = mask;
  wakeIfDue();
}

std::uint8_t InterruptController::readCommand(int chip) {
  std::lock_guard lock(mutex_);
  std::uint16_t both = readsIsr_[chip] ? inService_ : requests_;
  return static_cast<std::uint8_t>(chip == 0 ? both & 0xFF : both >> 8);
}

void InterruptController::writeCommand(int chip, std::uint8_t command) {
  std::lock_guard lock(mutex_);
  if (command == pic::readIrr || command == pic::readIsr) {
    readsIsr_[chip] = command == pic::readIsr;
    return;
  }
  int first = chip * 8;
  if ((command & 0xF8) == pic::specificEoi) {
    endOfInterrupt(first + (command & 0x07));
  } else if (command == pic::nonSpecificEoi) {
    int best = -1;
    for (int irq = first; irq < first + 8; ++irq)
      if ((inService_ & bit(irq)) && (best < 0 || priority[irq] < priority[best])) best = irq;
    if (best >= 0) endOfInterrupt(best);
  }
  wakeIfDue();
}

void InterruptController::endOfInterrupt(int irq) {
  inService_ &= static_cast<std::uint16_t>(~bit(irq));
  // A level still high asks again, so that a UART with more to tell is not lost.
  if (levels_ & bit(irq)) requests_ |= bit(irq);
}

InterruptHandler InterruptController::vector(int number) {
  std::lock_guard lock(mutex_);
  return vectors_[number & 0xFF];
}

void InterruptController::setVector(int number, InterruptHandler handler) {
  std::lock_guard lock(mutex_);
  number &= 0xFF;
  if (!taken_[number]) {
    foundVectors_[number] = vectors_[number];
    taken_[number] = true;
  }
  vectors_[number] = handler;
}

void InterruptController::restoreVectors() {
  std::lock_guard lock(mutex_);
  for (int number = 0; number < 256; ++number)
    if (taken_[number]) vectors_[number] = foundVectors_[number];
  taken_.fill(false);
}

void InterruptController::disable() {
  if (inHandler) return;
  std::unique_lock lock(mutex_);
  if (enabled_ && !raised_) raised_ = pc::takeRealtimePriority();
  enabled_ = false;
  disabledBy_ = std::this_thread::get_id();
  handlerDone_.wait(lock, [this] { return !handlerRunning_; });
}

void InterruptController::enable() {
  if (inHandler) return;
  bool lower = false;
  {
    std::lock_guard lock(mutex_);
    enabled_ = true;
    wakeIfDue();
    handlerDone_.notify_all();
    if (raised_ && disabledBy_ == std::this_thread::get_id()) lower = std::exchange(raised_, false);
  }
  if (lower) pc::lowerToNormalPriority();
}

// Only when there is something to deliver: a program that disables and enables interrupts in its
// main loop must not wake the interrupt thread each time, nor a device thread that serves its own.
void InterruptController::wakeIfDue() {
  if (!raisingHere && deliverable()) requested_.notify_one();
}

bool InterruptController::deliverable() const {
  return !stopping_ && !handlerRunning_ && enabled_ && nextRequest() >= 0;
}

int InterruptController::nextRequest() const {
  int best = -1;
  for (int irq = 0; irq < pic::lineCount; ++irq) {
    if (irq == pic::cascadeIrq || !(requests_ & bit(irq))) continue;
    bool masked = irq < 8 ? masks_[0] & bit(irq) : (masks_[1] & bit(irq - 8)) || (masks_[0] & bit(pic::cascadeIrq));
    if (!masked && (best < 0 || priority[irq] < priority[best])) best = irq;
  }
  if (best < 0) return -1;
  for (int irq = 0; irq < pic::lineCount; ++irq)
    if ((inService_ & bit(irq)) && priority[irq] <= priority[best]) return -1;
  return best;
}

void InterruptController::deliver(std::unique_lock<std::mutex>& lock) {
  int irq = nextRequest();
  requests_ &= static_cast<std::uint16_t>(~bit(irq));
  std::uint16_t serviced = static_cast<std::uint16_t>(bit(irq) | (irq >= 8 ? bit(pic::cascadeIrq) : 0));
  inService_ |= serviced;
  InterruptHandler handler = vectors_[vectorOfIrq(irq)];
  if (!handler) {
    // Nothing hooked: acknowledge it the way the BIOS's default routine would.
    inService_ &= static_cast<std::uint16_t>(~serviced);
    return;
  }
  handlerRunning_ = true;
  lock.unlock();
  inHandler = true;
  handler();
  inHandler = false;
  lock.lock();
  handlerRunning_ = false;
  handlerDone_.notify_all();
  wakeIfDue();
}

void InterruptController::deliverHere(const std::function<void()>& raise) {
  raisingHere = true;
  raise();
  raisingHere = false;
  std::unique_lock lock(mutex_);
  if (inHandler) return wakeIfDue();
  for (;;) {
    // A handler busy on another thread, or a request held back while interrupts are disabled, is
    // waited for, so that a device that raises its next interrupt only after this returns never
    // finds the previous one still waiting.
    // The thread that disabled them does not wait for itself.
    handlerDone_.wait(lock, [this] {
      bool heldBack = !enabled_ && nextRequest() >= 0 && disabledBy_ != std::this_thread::get_id();
      return stopping_ || (!handlerRunning_ && !heldBack);
    });
    if (!deliverable()) return;
    deliver(lock);
  }
}

void InterruptController::run() {
  pc::takeRealtimePriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    requested_.wait(lock, [this] { return stopping_ || deliverable(); });
    if (stopping_) return;
    deliver(lock);
  }
}

}  // namespace ports
