#include "bench/cable_end.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace bench {

bool processAlive(std::uint32_t pid) {
  return pid != 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

namespace {

bool claim(std::atomic<std::uint32_t>& owner, std::uint32_t self) {
  std::uint32_t holder = owner.load();
  if (processAlive(holder)) return false;
  return owner.compare_exchange_strong(holder, self);
}

}  // namespace

int claimEnd(std::atomic<std::uint32_t>& first, std::atomic<std::uint32_t>& second) {
  auto self = static_cast<std::uint32_t>(getpid());
  if (claim(first, self)) return 0;
  if (claim(second, self)) return 1;
  return -1;
}

void releaseEnd(std::atomic<std::uint32_t>& owner) {
  auto self = static_cast<std::uint32_t>(getpid());
  owner.compare_exchange_strong(self, 0);
}

std::string bothEndsTaken(const std::string& cableName, std::uint32_t firstPid, std::uint32_t secondPid) {
  return "cable " + cableName + " already joins two running programs (process " + std::to_string(firstPid) +
         " and " + std::to_string(secondPid) + ")";
}

}  // namespace bench
