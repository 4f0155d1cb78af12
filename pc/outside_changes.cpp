/*
 * Keeps a count of outside events and lets a thread sleep until the count differs from one it read
 * earlier; an event that comes between that reading and the sleep ends the wait at once.
 */
#include "pc/outside_changes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace pc {
namespace {

struct ChangeBell {
  std::mutex lock;
  std::condition_variable rung;
  std::atomic<std::uint64_t> count{0};  // changed under the lock, so that no waiter misses a ring
};

ChangeBell& bell() {
  static ChangeBell b;
  return b;
}

// Each thread has its own time, so it needs no lock; before the first sleep it is the clock's
// epoch.
thread_local std::chrono::steady_clock::time_point lastSleepEnded{};

}  // namespace

std::uint64_t outsideChanges() { return bell().count.load(); }

void noteOutsideChange() {
  ChangeBell& b = bell();
  {
    std::lock_guard guard(b.lock);
    ++b.count;
  }
  b.rung.notify_all();
}

void waitForOutsideChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline) {
  ChangeBell& b = bell();
  std::unique_lock guard(b.lock);
  // The condition is tested before sleeping and after every wake-up, so a wake-up without a ring
  // goes back to sleep.
  b.rung.wait_until(guard, deadline, [&] { return b.count != seen; });
  lastSleepEnded = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point lastSleepOnOutsideChangesEnded() { return lastSleepEnded; }

}  // namespace pc
