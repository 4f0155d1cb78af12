/*
 * Checks the random draws, the parsing of the busy unit, the waits, the timing of passes and
 * pauses, and the point at which idle key polls start to sleep. The schedule functions are given
 * made-up time points and so need no waiting, while the waits and polls run in real time under
 * presenters that count calls. Such a presenter is shared by the whole program and refers to a
 * counter local to the test, so it is taken away again before that counter goes.
 */
#include "pc/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <memory>

#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"
#include "pc/video.h"

namespace pc {
namespace {

// Turbo Pascal's generator written out once more, to check the draws against.
std::uint32_t nextPascalSeed(std::uint32_t seed) { return static_cast<std::uint32_t>(seed * 134775813ull + 1); }

TEST(Random, UnseededGivesPascalsSequenceFromSeedZero) {
  Random r;
  // The first seeds from 0 are 1 and 134775814: random(100) draws 0 and then 3.
  EXPECT_EQ(random(r, 100), 0);
  // 134775814 * 100 / 2^32 is about 3.14, and the whole part is the draw.
  EXPECT_EQ(random(r, 100), 3);

  // Taken over after two draws, so that the model and the generator step on together from the same
  // seed.
  std::uint32_t seed = r.seed;
  const int ranges[] = {2, 5, 7, 640, 32767, 1 << 30};
  for (int i = 0; i < 600; ++i) {
    int n = ranges[i % 6];
    seed = nextPascalSeed(seed);
    int draw = random(r, n);
    // The upper 32 bits of seed times n always lie in 0 to n - 1. The product needs 64 bits: with
    // n = 2^30 it can come close to 2^62.
    ASSERT_EQ(draw, static_cast<int>((static_cast<std::uint64_t>(seed) * static_cast<std::uint32_t>(n)) >> 32));
    ASSERT_GE(draw, 0);
    ASSERT_LT(draw, n);
  }
}

TEST(Random, RealDrawsAreTheSeedAsAFraction) {
  Random r;
  EXPECT_DOUBLE_EQ(randomReal(r), 1.0 / 4294967296.0);
  // The next seed is 4025415671, which gives about 0.937; taken as a signed number it would make
  // the draw negative.
  r.seed = 0xFFFFFFFE;  // next seed: 0xFFFFFFFE × 134775813 + 1 mod 2^32
  std::uint32_t next = nextPascalSeed(0xFFFFFFFE);
  double x = randomReal(r);
  EXPECT_DOUBLE_EQ(x, next / 4294967296.0);
  EXPECT_LT(x, 1.0);
}

TEST(Random, EmptyRangeDrawsZeroAndStillAdvances) {
  Random r;
  EXPECT_EQ(random(r, 0), 0);
  EXPECT_EQ(random(r, -3), 0);
  // The seed went from 0 to 1 and then to 134775814, one step for each empty range.
  EXPECT_EQ(r.seed, nextPascalSeed(1));
}

TEST(BusyUnit, ParsesWholeNanosecondsInRange) {
  EXPECT_EQ(parseBusyUnitNs("1000"), 1000);
  EXPECT_EQ(parseBusyUnitNs("0"), 0);
  EXPECT_EQ(parseBusyUnitNs("1000000"), 1000000);
  EXPECT_EQ(parseBusyUnitNs(" 250"), 250);
  // The whole text must be a number: a unit, a fraction or an exponent spoils it, as does a sign
  // or a value just one above the limit of 1000000.
  for (const char* bad : {"", "abc", "10us", "1.5", "1e4", "-5", "1000001", "1000000000", "99999999999"}) {
    EXPECT_EQ(parseBusyUnitNs(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(parseBusyUnitNs(nullptr), std::nullopt);
}

// Counts the service points that reach the presenter.
class CountingPresenter final : public Presenter {
 public:
  explicit CountingPresenter(int& gathers) : gathers_(gathers) {}
  void show(const VideoAdapter&) override {}
  void gather(InputWait, int) override { ++gathers_; }
  void beep(int, int) override {}
  void bell() override {}
  void close() override {}

 private:
  int& gathers_;
};

TEST(Waits, LastAtLeastTheirTimeAndKeepServicing) {
  using std::chrono::steady_clock;
  int gathers = 0;
  setPresenter(std::make_unique<CountingPresenter>(gathers));

  steady_clock::time_point start = steady_clock::now();
  delay(30);
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_GE(gathers, 3);  // slices of a few ms, each through the service point

  int before = gathers;
  // With a unit of 1000 ns this makes 20000 units. A unit of 0 is raised to 1 to avoid dividing by
  // zero; the wait then takes no set time, so no servicing is asked for below.
  std::int64_t units = 20000000 / std::max<std::int64_t>(busyUnitNs(), 1);  // about 20 ms
  start = steady_clock::now();
  busyWait(units);
  EXPECT_GE(steady_clock::now() - start, std::chrono::nanoseconds(units * busyUnitNs()));
  if (busyUnitNs() > 0) {
    EXPECT_GT(gathers, before + 1);
  }

  setPresenter(nullptr);
}

TEST(PassSchedule, PassesFollowOneAnotherSoThatTheWorkBetweenThemDoesNotAddUp) {
  using namespace std::chrono_literals;
  PassTime t0{std::chrono::seconds(100)};
  struct Case {
    const char* what;
    PassTime lastEnd;
    // The time the last pass really came back, which can be well after its planned end in lastEnd.
    PassTime lastReturn;
    PassTime now;
    PassTime end;
    // Without quiet work a pass keeps at least half its length: 7 us into a pass of 10 it ends at
    // 12, after quiet work still at 10.
    bool afterQuietWork = false;
  };
  // An end before now means the pass is over at once, which is how lost time is made up. Past the
  // carry limit, or with an empty lastReturn, nothing is carried over and a full 10 us runs from
  // now.
  const Case cases[] = {
      {"a port read after the last pass", t0, t0, t0 + 1us, t0 + 10us},
      {"a pass behind after a sleep on the lines", t0, t0 + 2ms, t0 + 2ms + 1us, t0 + 10us, true},
      {"a pass behind after a wait the host ended late", t0, t0 + 9ms, t0 + 9ms + 1us, t0 + 10us, true},
      {"quiet work that took longer than the pass", t0, t0, t0 + 7us, t0 + 10us, true},
      {"work that took most of the pass still leaves half of it", t0, t0, t0 + 7us, t0 + 12us},
      {"a pass behind after work", t0, t0 + 2ms, t0 + 2ms + 1us, t0 + 2ms + 6us},
      {"at the carry limit", t0, t0, t0 + passCarryLimit, t0 + passCarryLimit + 5us},
      {"after a longer break", t0, t0, t0 + passCarryLimit + 1us, t0 + passCarryLimit + 11us, true},
      {"after a delay", t0, PassTime{}, t0 + 1us, t0 + 11us, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(passEnd(c.lastEnd, c.lastReturn, c.now, 10us, c.afterQuietWork), c.end) << c.what;
}

TEST(PauseSeries, APauseEndsItsLengthAfterTheLastSoThatLatenessIsMadeUp) {
  using namespace std::chrono_literals;
  PassTime t0{std::chrono::seconds(100)};
  struct Case {
    const char* what;
    PassTime lastEnd;
    PassTime now;
    PassTime end;
  };
  // 3 ms after the last end, a 2 ms pause is already over and costs no time. Just over 10 ms
  // behind, the lag is dropped and the pause runs in full from now, as it does for the first of a
  // series.
  const Case cases[] = {
      {"right after the last", t0, t0 + 10us, t0 + 2ms},
      {"after the host ended the last one late", t0, t0 + 3ms, t0 + 2ms},
      {"far behind", t0, t0 + 10ms + 1us, t0 + 12ms + 1us},
      {"the first of a series", PassTime{}, t0, t0 + 2ms},
  };
  for (const Case& c : cases) EXPECT_EQ(pauseEnd(c.lastEnd, c.now, 2ms), c.end) << c.what;
}

// Records which key polls the service point turned into waits.
class PollPresenter final : public Presenter {
 public:
  explicit PollPresenter(int& blocks) : blocks_(blocks) {}
  void show(const VideoAdapter&) override {}
  // The comparison adds 1 for a blocking wait and 0 for a mere poll.
  void gather(InputWait wait, int) override { blocks_ += wait == InputWait::Block; }
  void beep(int, int) override {}
  void bell() override {}
  void close() override {}

 private:
  int& blocks_;
};

// Polls the keyboard on a fresh screen for up to 300 ms, drawing before each poll; true when a
// poll became a wait.
bool pollsSleep(const std::function<void(int)>& draw) {
  // The loop stops at the first wait, so only a screen that keeps the polls busy takes the full
  // 300 ms.
  int blocks = 0;
  setPresenter(std::make_unique<PollPresenter>(blocks));
  setVideoMode(VideoMode::Text80x25);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  for (int pass = 0; blocks == 0 && std::chrono::steady_clock::now() < end; ++pass) {
    draw(pass);
    keyPressed();
  }
  setPresenter(nullptr);
  return blocks > 0;
}

TEST(IdlePolls, SleepWhenTheScreenStaysTheSameOrOnlyALoopCounterMoves) {
  auto writeCount = [](int pass) {
    gotoXY(1, 1);
    // The remainder keeps the counter to four digits, so it changes only a few cells.
    write(std::to_string(pass % 10000));
  };
  EXPECT_TRUE(pollsSleep([](int) {})) << "nothing drawn";
  EXPECT_TRUE(pollsSleep([](int) { write("\r"); gotoXY(1, 1); write("same text"); })) << "no cell changes";
  EXPECT_TRUE(pollsSleep([&](int pass) { drawQuietly([&] { writeCount(pass); }); })) << "a pass counter";
  // The same counter as above without drawQuietly, so that the quiet drawing alone makes the
  // difference.
  EXPECT_FALSE(pollsSleep(writeCount)) << "a loop that draws something new each time is busy";
}

// A presenter shows the cells that only a loop counter changed at a slower pace; a cell written
// again with what it held, or written loudly, is no such cell.
TEST(IdlePolls, QuietCellsAreTheOnesThatDrawQuietlyChanged) {
  setVideoMode(VideoMode::Text80x25);
  gotoXY(1, 1);
  write("ab");
  // The first text was written loudly; forgetting here leaves only what follows to be judged.
  forgetQuietCells();
  drawQuietly([] {
    gotoXY(1, 1);
    write("aX");
  });
  gotoXY(1, 2);
  write("loud");
  QuietCells expected;
  // Cells count from 0 along the row: 'a' was written over itself and leaves cell 0 unmarked,
  // while X replaced 'b' in cell 1.
  expected.set(1);
  EXPECT_EQ(quietCells(), expected);
  forgetQuietCells();
  EXPECT_TRUE(quietCells().none());
}

}  // namespace
}  // namespace pc
