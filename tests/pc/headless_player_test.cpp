#include <gtest/gtest.h>

#include "pc/headless/script_player.h"

namespace pc {
namespace {

using namespace std::chrono_literals;

// A program that handles one key per poll by appending it to its screen, and a clock under the
// test's control.
struct FakeRun {
  ScriptPlayer player;
  std::string screen;
  std::vector<std::string> snaps;  // "name=screen"
  ScriptClock::time_point now{};

  explicit FakeRun(std::string_view script) {
    clearKeyBuffer();
    ParsedScript parsed = parseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    player.script = parsed.script;
    player.snap = [this](const std::string& name) { snaps.push_back(name + "=" + screen); };
  }

  PlayOutcome poll(InputWait wait = InputWait::Peek) {
    PlayOutcome outcome = playScript(player, wait, now);
    if (std::optional<Key> k = takeKey()) screen += static_cast<char>(k->ch ? k->ch : '#');
    return outcome;
  }

  // Polls until the script is finished, at most n times; returns the polls it took.
  int runOut(int n = 100) {
    for (int i = 1; i <= n; ++i)
      if (poll().finished) return i;
    return -1;
  }
};

TEST(ScriptPlayer, SnapAfterKeysShowsThemHandled) {
  FakeRun run("snap start\ntype ab\nsnap typed\nkey F1\nkey Enter\nsnap keys");
  EXPECT_GT(run.runOut(), 0);
  EXPECT_EQ(run.snaps, (std::vector<std::string>{"start=", "typed=ab", "keys=ab#\r"}));
}

TEST(ScriptPlayer, TextLongerThanTheBufferArrivesWhole) {
  std::string text(40, 'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
  FakeRun run("type " + text + "\nsnap all");
  EXPECT_GT(run.runOut(), 0);
  EXPECT_EQ(run.snaps, std::vector<std::string>{"all=" + text});
}

TEST(ScriptPlayer, WaitHoldsTheNextStepForItsTime) {
  FakeRun run("wait 100\ntype k");
  PlayOutcome first = run.poll();
  ASSERT_TRUE(first.wakeAt);
  EXPECT_EQ(*first.wakeAt, run.now + 100ms);
  run.now += 99ms;
  run.poll();
  EXPECT_EQ(run.screen, "");
  run.now += 1ms;
  run.poll();
  EXPECT_EQ(run.screen, "k");
}

TEST(ScriptPlayer, IdleWaitsForABlockingReadOrFiveSeconds) {
  FakeRun run("idle\ntype a\nidle\ntype b");
  run.poll();
  run.now += 4s;
  run.poll();
  EXPECT_EQ(run.screen, "");
  run.poll(InputWait::Block);
  EXPECT_EQ(run.screen, "a");
  run.poll();  // the buffer is empty again: the second idle starts
  run.now += 5s;
  run.poll();
  EXPECT_EQ(run.screen, "ab");
}

TEST(ScriptPlayer, FinishesOnlyWithTheBufferEmpty) {
  FakeRun run("type xyz");
  EXPECT_FALSE(run.poll().finished);  // pushes xyz, takes x
  EXPECT_FALSE(run.poll().finished);
  EXPECT_FALSE(run.poll().finished);
  EXPECT_TRUE(run.poll().finished);
  EXPECT_EQ(run.screen, "xyz");

  FakeRun empty("");
  EXPECT_TRUE(empty.poll().finished);
}

}  // namespace
}  // namespace pc
