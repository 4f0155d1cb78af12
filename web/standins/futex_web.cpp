// The web build's waits on a shared word: the browser's Atomics.wait, through emscripten.
#include <emscripten/threading.h>

#include <climits>

#include "bench/futex.h"

namespace bench {

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout) {
  if (timeout <= std::chrono::nanoseconds::zero()) return;
  const double ms = std::chrono::duration<double, std::milli>(timeout).count();
  emscripten_futex_wait(&word, expected, ms);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) { emscripten_futex_wake(&word, INT_MAX); }

void ring(std::atomic<std::uint32_t>& doorbell) {
  doorbell.fetch_add(1);
  futexWakeAll(doorbell);
}

}  // namespace bench
