#pragma once
// Plays a key script from inside the headless presenter's gather(), on the program's own thread,
// so that every step happens at a point where the program looks at the keyboard:
//
// - The keys of `type` and `key` go into the BIOS buffer (as much as fits; the rest follows as the
//   program reads). The step after them runs only once the buffer is empty again and the program
//   polls, so a `snap` after keys shows the screen after the program has handled them.
// - `wait MS`: polls get nothing for MS milliseconds of real time from the first poll that reaches it.
// - `idle`: done when the program blocks in a key read with the buffer empty (a gather with
//   InputWait::Block), or after 5 s.
// - `snap NAME`: calls the player's snap with NAME, at once.
// - When the steps are used up and the program polls with an empty buffer, the script is finished.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "pc/headless/key_script.h"
#include "pc/presenter.h"

namespace pc {

using ScriptClock = std::chrono::steady_clock;

constexpr std::chrono::seconds idleLimit{5};

struct ScriptPlayer {
  KeyScript script;
  std::function<void(const std::string& name)> snap;
  std::size_t next = 0;
  std::deque<Key> unsent;                       // keys of a `type` that did not fit the buffer yet
  std::optional<ScriptClock::time_point> until;  // end of the running `wait`, or the limit of an `idle`
};

struct PlayOutcome {
  bool finished = false;
  // While a `wait` runs: when it ends, so that a blocking poll may sleep until then.
  std::optional<ScriptClock::time_point> wakeAt;
};

PlayOutcome playScript(ScriptPlayer& player, InputWait wait, ScriptClock::time_point now);

}  // namespace pc
