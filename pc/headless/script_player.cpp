/*
 * Advances a key script each time the program polls the keyboard. playScript runs steps in a loop
 * until keys are left waiting, a time limit is still open or the script ends. Its progress lives
 * in the ScriptPlayer, so the next poll resumes where this one stopped.
 */
#include "pc/headless/script_player.h"

#include <type_traits>

namespace pc {
namespace {

// Stops at the first key the buffer refuses, which keeps the typing order.
void pushWhatFits(std::deque<Key>& keys) {
  while (!keys.empty() && pushKey(keys.front())) keys.pop_front();
}

// Starts the time limit of a `wait` or `idle` at the first poll that reaches it; true once it has passed.
bool limitPassed(ScriptPlayer& player, ScriptClock::duration limit, ScriptClock::time_point now) {
  if (!player.until) player.until = now + limit;
  return now >= *player.until;
}

}  // namespace

PlayOutcome playScript(ScriptPlayer& player, InputWait wait, ScriptClock::time_point now) {
  for (;;) {
    pushWhatFits(player.unsent);
    if (!player.unsent.empty() || !keyBufferEmpty()) return {};
    if (player.next == player.script.steps.size()) return {.finished = true, .wakeAt = std::nullopt};

    bool stepDone = std::visit(
        [&](const auto& step) {
          using Step = std::decay_t<decltype(step)>;
          if constexpr (std::is_same_v<Step, TypeStep>) {
            // Only queued here; the next turn of the loop pushes the keys and returns while they
            // remain unread.
            player.unsent.assign(step.keys.begin(), step.keys.end());
            return true;
          } else if constexpr (std::is_same_v<Step, WaitStep>) {
            return limitPassed(player, std::chrono::milliseconds(step.ms), now);
          } else if constexpr (std::is_same_v<Step, IdleStep>) {
            return wait == InputWait::Block || limitPassed(player, idleLimit, now);
          } else {
            player.snap(step.name);
            return true;
          }
        },
        player.script.steps[player.next]);

    if (!stepDone) {
      bool waiting = std::holds_alternative<WaitStep>(player.script.steps[player.next]);
      return {.finished = false, .wakeAt = waiting ? player.until : std::nullopt};
    }
    // Cleared so that the next timed step starts its own limit instead of inheriting one already
    // passed.
    player.until.reset();
    ++player.next;
  }
}

}  // namespace pc
