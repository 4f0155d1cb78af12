/*
 * Lets processes sleep on a shared 32-bit word: the kernel compares it with the value the waiter
 * last read before sleeping, so a ring that comes in between ends the wait at once.
 */
#include "bench/futex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace bench {

// The kernel works on a bare 32-bit word, so the atomic may add nothing to it.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout) {
  if (timeout <= std::chrono::nanoseconds::zero()) return;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // 1.5 s becomes 1 and 500000000.
  timespec ts{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
  // Not FUTEX_PRIVATE: the word lives in memory mapped by other processes.
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, expected, &ts, nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void ring(std::atomic<std::uint32_t>& doorbell) {
  doorbell.fetch_add(1, std::memory_order_acq_rel);
  futexWakeAll(doorbell);
}

}  // namespace bench
