#pragma once
// Who holds the ends of a bench cable. An end belongs to a process id; the end of a process
// that has died counts as free, so a program that was killed can be started again.
#include <atomic>
#include <cstdint>
#include <string>

namespace bench {

bool processAlive(std::uint32_t pid);

// Takes a free end for this process: 0 or 1, or -1 when two running processes hold both.
int claimEnd(std::atomic<std::uint32_t>& first, std::atomic<std::uint32_t>& second);
void releaseEnd(std::atomic<std::uint32_t>& owner);

std::string bothEndsTaken(const std::string& cableName, std::uint32_t firstPid, std::uint32_t secondPid);

}  // namespace bench
