/*
 * Settles which running program holds each of a cable's two ends, through one atomic word per end
 * that joins a process id and a taken bit. attachEnd claims an end provisionally, and show makes
 * the claim firm once either side is showing and the peer is in use. Until then another program
 * may claim the end; stillMine notices that and claims it back when the other program has ended.
 * An owner that no longer runs counts as none, so an end left behind can be claimed again.
 */
#include "bench/cable_end.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

constexpr std::uint32_t pidBits = ~takenBit;
constexpr auto zombieLookEvery = std::chrono::milliseconds(20);

std::uint32_t selfPid() { return static_cast<std::uint32_t>(getpid()); }
std::uint32_t pidOf(std::uint32_t owner) { return owner & pidBits; }

std::string procFile(std::uint32_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A process that has ended but is not yet reaped has closed everything and will run no more.
bool isZombie(std::uint32_t pid) {
  std::string stat = procFile(pid, "stat");
  // The program name in parentheses may itself hold spaces and parentheses, so the state letter is
  // found from the last one: in "12 (a) b) S 1" it is S.
  std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return false;
  char state = stat[nameEnd + 2];
  return state == 'Z' || state == 'X';
}

// Signal 0 only tests for the process; a failure other than ESRCH, such as a lack of permission,
// still means that it exists.
bool signalReaches(std::uint32_t pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

std::string programNamed(std::uint32_t owner) {
  std::uint32_t pid = pidOf(owner);
  std::string name = procFile(pid, "comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  std::string number = "process " + std::to_string(pid);
  return name.empty() ? number : name + " (" + number + ")";
}

bool claim(EndOwner& owner, std::uint32_t seen, std::uint32_t self) { return owner.compare_exchange_strong(seen, self); }

// Pid 0 is ruled out first, because kill with pid 0 addresses the caller's own process group and
// would succeed.
bool processAlive(std::uint32_t pid) { return pid != 0 && signalReaches(pid) && !isZombie(pid); }

bool endInUse(std::uint32_t owner) { return processAlive(pidOf(owner)); }
bool endTaken(std::uint32_t owner) { return (owner & takenBit) && endInUse(owner); }

bool takeEnd(EndOwner& owner, std::uint32_t self) {
  std::uint32_t seen = self;
  // A failed exchange loads the current word into seen, which tells an end this process has
  // already taken from one that went to another.
  return owner.compare_exchange_strong(seen, self | takenBit) || seen == (self | takenBit);
}

bool cableFull(std::uint32_t first, std::uint32_t second) { return endTaken(first) && endTaken(second); }

}  // namespace

int attachEnd(EndOwner& first, EndOwner& second) {
  std::uint32_t self = selfPid();
  EndOwner* ends[2] = {&first, &second};
  for (int side = 0; side < 2; ++side) {
    std::uint32_t owner = ends[side]->load();
    if (!endInUse(owner) && claim(*ends[side], owner, self)) return side;
  }
  // With no free end claimed, one whose living owner has not taken it is claimed instead, though
  // not from this process itself.
  for (int side = 0; side < 2; ++side) {
    std::uint32_t owner = ends[side]->load();
    if (!(owner & takenBit) && pidOf(owner) != self && claim(*ends[side], owner, self)) return side;
  }
  return -1;
}

std::string cableHolders(const std::string& cableName, std::uint32_t first, std::uint32_t second) {
  return "cable " + cableName + " already joins two running programs: " + programNamed(first) + " and " +
         programNamed(second);
}

std::string cableRefusal(const std::string& cableName, std::uint32_t first, std::uint32_t second) {
  return cableFull(first, second) ? cableHolders(cableName, first, second) : std::string();
}

bool OwnerCheck::inUse(std::uint32_t owner) {
  std::uint32_t pid = pidOf(owner);
  if (pid == 0 || !signalReaches(pid)) return false;
  auto now = std::chrono::steady_clock::now();
  // The look in /proc is repeated only for a new pid or after 20 ms, so an ended but unreaped
  // process can count as running for that long.
  if (pid != pidOf(owner_) || now - checked_ >= zombieLookEvery) {
    zombie_ = isZombie(pid);
    checked_ = now;
  }
  owner_ = owner;
  return !zombie_;
}

EndHold::EndHold(EndOwner& mine, EndOwner& peer, std::string cableName, EndRefused refused,
                 std::function<void()> rejoined)
    : mine_(mine),
      peer_(peer),
      self_(selfPid()),
      cableName_(std::move(cableName)),
      refused_(std::move(refused)),
      rejoined_(std::move(rejoined)) {}

bool EndHold::stillMine() {
  if (!lost_ && !taken_ && pidOf(mine_.load()) != self_) lost_ = true;
  if (lost_) {
    std::uint32_t owner = mine_.load();
    if (mineCheck_.inUse(owner) || !claim(mine_, owner, self_)) return false;
    lost_ = false;
    rejoined_();
  }
  return true;
}

bool EndHold::show(bool showing, bool peerShowing) {
  if (taken_ || lost_ || !(showing || peerShowing) || !peerInUse()) return false;
  if (takeEnd(mine_, self_)) {
    // The program at the other end is this one's partner now, even if it only listens.
    std::uint32_t partner = peer_.load();
    // The taken bit keeps attachEnd from giving the partner's end to a third program.
    if (pidOf(partner) != 0 && !(partner & takenBit)) claim(peer_, partner, partner | takenBit);
    return taken_ = true;
  }
  lost_ = true;
  std::uint32_t thisEnd = mine_.load(), otherEnd = peer_.load();
  refused_(cableFull(thisEnd, otherEnd)
               ? cableHolders(cableName_, thisEnd, otherEnd)
               : "cable " + cableName_ + ": this end went to " + programNamed(thisEnd) + " before it was used");
  return false;
}

void EndHold::release() {
  std::uint32_t seen = mine_.load();
  // The exchange clears the word only if it is unchanged since the load, so a claim made by
  // another program in between is not wiped out.
  if (pidOf(seen) == self_) mine_.compare_exchange_strong(seen, 0);
}

}  // namespace bench
