#pragma once
// Waiting on and waking a 32-bit word that other processes see through shared memory.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace bench {

// Sleeps while word still holds expected, at most timeout (a wake-up or a signal may end it early).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::chrono::nanoseconds timeout);
void futexWakeAll(std::atomic<std::uint32_t>& word);

// Changes the word and wakes its waiters: "something happened, look again".
void ring(std::atomic<std::uint32_t>& doorbell);

}  // namespace bench
