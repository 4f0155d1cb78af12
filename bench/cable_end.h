#pragma once
// Who holds the ends of a bench cable. Each end has an owner word in the cable's shared record:
//   0                      free;
//   a process id           the process has the end, but no pair has formed on the cable yet: a
//                          program that finds no free end may have this one instead, so that a
//                          program that waits alone blocks nobody;
//   the id with takenBit   the end is the process's until it ends: something one end of the cable
//                          did (a line on, a character sent) has reached a program at the other
//                          end, and both ends are taken with it, the one that only listens too.
// The end of a process that has ended, was killed or is a zombie counts as free, and an end that
// another program had goes back to the program that had it, if it still waits on the cable.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace bench {

using EndOwner = std::atomic<std::uint32_t>;

constexpr std::uint32_t takenBit = 0x80000000u;

// Gives this process an end: a free one, else one of another process's that is not taken.
// 0 or 1, or -1 when both are taken.
int attachEnd(EndOwner& first, EndOwner& second);

// Empty while the cable has an end to give; else why not, naming the programs that have taken both.
std::string cableRefusal(const std::string& cableName, std::uint32_t first, std::uint32_t second);
// The same when this process could not have an end at all.
std::string cableHolders(const std::string& cableName, std::uint32_t first, std::uint32_t second);

// Told once when an end that had shown nothing yet could not be taken, because another program has
// had it meanwhile; the end does nothing more.
using EndRefused = std::function<void(const std::string& why)>;

// Whether the owner of an end is alive, for the checks made at every register access: a zombie
// is looked for in /proc only every few milliseconds.
class OwnerCheck {
 public:
  bool inUse(std::uint32_t owner);
  bool taken(std::uint32_t owner) { return (owner & takenBit) && inUse(owner); }

 private:
  std::uint32_t owner_ = 0;
  bool zombie_ = false;
  std::chrono::steady_clock::time_point checked_{};
};

// This process's end of a cable. What the end does reaches the other end only once it is taken,
// which it is by the first thing either end shows (a line on, a character) while a program is at
// the other end. The port layer calls it with its bus held.
class EndHold {
 public:
  // rejoined is called when an end that another program had is this one's again, so that the line
  // shows there what the program last set.
  EndHold(EndOwner& mine, EndOwner& peer, std::string cableName, EndRefused refused, std::function<void()> rejoined);
  EndHold(const EndHold&) = delete;
  EndHold& operator=(const EndHold&) = delete;

  // False while another program has the end: it then shows nothing and sees nothing.
  bool stillMine();
  // Takes the end, and the other with it, if either shows something (showing, peerShowing) and a
  // program is at the other end; true when it has just been taken.
  bool show(bool showing, bool peerShowing = false);
  bool taken() const { return taken_; }
  bool peerInUse() { return peerCheck_.inUse(peer_.load()); }
  bool peerTaken() { return peerCheck_.taken(peer_.load()); }
  void release();

 private:
  EndOwner& mine_;
  EndOwner& peer_;
  std::uint32_t self_;
  std::string cableName_;
  EndRefused refused_;
  std::function<void()> rejoined_;
  OwnerCheck mineCheck_;
  OwnerCheck peerCheck_;
  bool taken_ = false;
  bool lost_ = false;
};

}  // namespace bench
