#pragma once
// Other emulated PCs that a bench cable joins to this one. This PC's clock, as its waits count it,
// keeps within a bound of theirs, as co-simulated parts do: a wait that would end too far past a
// line change that the far end has not looked at yet lasts until it has, so that a far end whose
// host thread is late holds this one back rather than miss what it showed.
#include <chrono>
#include <functional>

namespace pc {

// True when it held the wait.
using PeerHold = std::function<bool(std::chrono::steady_clock::time_point waitEnd)>;

// A cable end registers its hold for as long as it lives; the number takes it away again.
int addPeerHold(PeerHold hold);
void removePeerHold(int id);

// Run by the program's waits as they end; true when one of them held the wait.
bool holdBehindPeers(std::chrono::steady_clock::time_point waitEnd);

}  // namespace pc
