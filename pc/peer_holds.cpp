/*
 * Keeps a process-wide, numbered list of holds and asks them all when a wait ends. One mutex
 * guards the list.
 */
#include "pc/peer_holds.h"

#include <mutex>
#include <utility>
#include <vector>

namespace pc {
namespace {

struct PeerHolds {
  std::mutex mutex;
  std::vector<std::pair<int, PeerHold>> holds;
  int lastId = 0;
};

PeerHolds& peerHolds() {
  static PeerHolds h;
  return h;
}

}  // namespace

int addPeerHold(PeerHold hold) {
  PeerHolds& h = peerHolds();
  std::lock_guard lock(h.mutex);
  h.holds.emplace_back(++h.lastId, std::move(hold));
  return h.lastId;
}

void removePeerHold(int id) {
  PeerHolds& h = peerHolds();
  std::lock_guard lock(h.mutex);
  std::erase_if(h.holds, [id](const auto& entry) { return entry.first == id; });
}

bool holdBehindPeers(std::chrono::steady_clock::time_point waitEnd) {
  PeerHolds& h = peerHolds();
  // Stays locked while the holds run, so removePeerHold() returns only after a running pass; a
  // hold must not add or remove holds itself.
  std::lock_guard lock(h.mutex);
  bool held = false;
  // The call stands left of ||, so later holds still run after one has held.
  for (const auto& entry : h.holds) held = entry.second(waitEnd) || held;
  return held;
}

}  // namespace pc
