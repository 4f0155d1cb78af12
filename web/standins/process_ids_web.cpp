// Process ids for the programs of one memory. Emscripten gives every program the same id, so the
// two ends of a bench cable could not tell a program that has gone from one that runs. Here each
// program takes an id of its own from a table at the top of the memory, and marks it running there;
// the page clears the mark when the program ends or its panel goes, as a process's end frees its id
// on Linux. kill(id, 0) answers from the table, so that a cable end held by a program that has gone
// is free at once.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <emscripten.h>

#include "shared_memory_plan.h"

namespace {

constexpr std::uint32_t firstId = 100;
constexpr std::uint32_t slots = 1000;

struct ProcessTable {
  std::atomic<std::uint32_t> next;
  std::atomic<std::uint32_t> running[slots];
};
static_assert(sizeof(ProcessTable) <= web::memorySize - web::processTableBase);

ProcessTable& table() { return *reinterpret_cast<ProcessTable*>(web::processTableBase); }

// A slot that no running program has, from where the last one was taken.
std::uint32_t takeSlot() {
  for (;;) {
    std::uint32_t slot = table().next.fetch_add(1) % slots;
    std::uint32_t free = 0;
    if (table().running[slot].compare_exchange_strong(free, 1)) return slot;
  }
}

std::uint32_t ownSlot() {
  static const std::uint32_t slot = takeSlot();
  return slot;
}

}  // namespace

extern "C" pid_t getpid(void) { return static_cast<pid_t>(firstId + ownSlot()); }

// Only the question whether a program runs; no signal reaches another panel.
extern "C" int kill(pid_t pid, int sig) {
  std::uint32_t id = static_cast<std::uint32_t>(pid);
  if (id < firstId || id >= firstId + slots || table().running[id - firstId].load() == 0) {
    errno = ESRCH;
    return -1;
  }
  if (sig != 0) {
    errno = EPERM;
    return -1;
  }
  return 0;
}

// Where the page clears this program's mark.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint32_t labkitRunningMark() {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&table().running[ownSlot()]));
}
