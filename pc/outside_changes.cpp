/*
 * Keeps one process-wide change count behind a condition variable. A poller reads the count before
 * looking at its ports, then sleeps until the count differs, so a ring in between ends the wait at
 * once.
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

}  // namespace

std::uint64_t outsideChanges() { return bell().count.load(); }

void noteOutsideChange() {
  ChangeBell& b = bell();
  {
    std::lock_guard guard(b.lock);
    ++b.count;
  }
  // Rung after the lock is released, so a woken waiter can take it straight away.
  b.rung.notify_all();
}

void waitForOutsideChange(std::uint64_t seen, std::chrono::steady_clock::time_point deadline) {
  ChangeBell& b = bell();
  std::unique_lock guard(b.lock);
  b.rung.wait_until(guard, deadline, [&] { return b.count != seen; });
}

}  // namespace pc
