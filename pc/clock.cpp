#include "pc/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <thread>

#include <sys/prctl.h>

#include "pc/numtext.h"
#include "pc/outside_changes.h"
#include "pc/peer_holds.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace pc {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

constexpr auto sleepSlice = std::chrono::milliseconds(4);
// Waits at least this long service the screen while they sleep.
constexpr auto servicedWait = std::chrono::milliseconds(1);
// The end of every wait is spun, since a sleep may overshoot by a good fraction of this.
constexpr auto spunTail = std::chrono::microseconds(100);
// A loop of counted waits is taken as waiting on its ports after this many quiet waits in a row;
// the belt plant's pulse and poll waits, with a port write between, never come near it.
constexpr int quietWaitsBeforeSleeping = 16;
// How long a quiet wait sleeps on the lines at most; keys typed meanwhile are seen after it.
constexpr auto quietSlice = std::chrono::milliseconds(2);
// How far behind a series of pauses may fall and still make it up in the pauses after; a stall of
// the host longer than that, or a break in the series, starts it afresh.
constexpr auto pauseCarryLimit = std::chrono::milliseconds(10);

struct PassSchedule {
  PassTime lastEnd{};     // in the program's time, behind real time while passes catch up
  PassTime lastReturn{};  // real time
  std::uint64_t activityAtEnd = 0;
  std::uint64_t outsideAtEnd = 0;
  int quietWaits = 0;
};

PassSchedule& schedule() {
  static PassSchedule s;
  return s;
}

void spinUntil(SteadyClock::time_point deadline) {
  while (SteadyClock::now() < deadline) {
  }
}

// Sleeps are asked for with the kernel's default slack of 50 µs otherwise, which the spun tail
// would have to cover.
void askForExactSleeps() {
  static const bool asked = prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
  (void)asked;
}

// Sleeps until shortly before the deadline and spins the rest.
void waitUntil(SteadyClock::time_point deadline, bool serviced) {
  askForExactSleeps();
  for (;;) {
    if (serviced) service(InputWait::Pass);
    SteadyClock::duration left = deadline - SteadyClock::now();
    if (left <= spunTail) break;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(left - spunTail, sleepSlice));
  }
  spinUntil(deadline);
}

std::uint32_t nextSeed(Random& r) {
  r.seed = r.seed * 134775813u + 1u;
  return r.seed;
}

}  // namespace

// A delay is no counted pass: the passes after it count afresh.
void delay(int ms) {
  SteadyClock::time_point end = SteadyClock::now() + std::chrono::milliseconds(ms);
  waitUntil(end, true);
  holdBehindPeers(end);
  schedule().lastReturn = PassTime{};
}

TimeOfDay timeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
}

std::int64_t tickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

std::optional<std::int64_t> parseBusyUnitNs(const char* text) {
  if (!text) return std::nullopt;
  // Spaces after the number are taken as the number reader takes those before it.
  std::string_view number(text);
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  ValResult<std::int32_t> r = readLongint(number);
  if (!r.ok() || r.value < 0 || r.value > maxBusyUnitNs) return std::nullopt;
  return r.value;
}

std::int64_t busyUnitNs() { return settings().busyUnitNs; }

PassTime passEnd(PassTime lastEnd, PassTime lastReturn, PassTime now, nanoseconds wait, bool afterQuietWork) {
  bool carried = lastReturn != PassTime{} && lastReturn <= now && now - lastReturn <= passCarryLimit;
  if (!carried) return now + wait;
  PassTime due = lastEnd + wait;
  return afterQuietWork ? due : std::max(due, now + wait / 2);
}

void restAfterQuietPoll() {
  askForExactSleeps();
  waitForOutsideChange(outsideChanges(), SteadyClock::now() + quietSlice);
  service(InputWait::Pass);
}

PassTime pauseEnd(PassTime lastEnd, PassTime now, nanoseconds length) {
  bool carried = lastEnd != PassTime{} && now - lastEnd <= pauseCarryLimit;
  return (carried ? lastEnd : now) + length;
}

void pause(PauseSeries& series, nanoseconds length) {
  SteadyClock::time_point now = SteadyClock::now();
  series.end = pauseEnd(series.end, now, length);
  waitUntil(series.end, series.end - now >= servicedWait);
  schedule().lastReturn = PassTime{};
}

void countIn(PauseSeries& series, nanoseconds length) { series.end += length; }

bool countingPasses() { return SteadyClock::now() - schedule().lastReturn <= passCarryLimit; }

void busyWait(std::int64_t units) {
  if (units < 1) return;
  std::int64_t unit = busyUnitNs();
  std::int64_t maxUnits = std::numeric_limits<std::int64_t>::max() / 2 / std::max<std::int64_t>(unit, 1);
  nanoseconds wait(std::min(units, maxUnits) * unit);
  PassSchedule& s = schedule();
  SteadyClock::time_point now = SteadyClock::now();
  bool quiet = activityCount() == s.activityAtEnd;
  SteadyClock::time_point deadline = passEnd(s.lastEnd, s.lastReturn, now, wait, quiet);
  bool inALoop = now - s.lastReturn <= passCarryLimit;
  s.quietWaits = inALoop && quiet ? s.quietWaits + 1 : 0;
  if (s.quietWaits >= quietWaitsBeforeSleeping && deadline > now && wait < quietSlice) {
    waitForOutsideChange(s.outsideAtEnd, now + quietSlice);
    service(InputWait::Pass);
  } else if (deadline > now) {
    waitUntil(deadline, deadline - now >= servicedWait);
  }
  const bool held = holdBehindPeers(deadline);
  s.lastEnd = deadline;
  // A pass that catches up returns as it came; the clock is read again only after a wait.
  s.lastReturn = deadline > now || held ? SteadyClock::now() : now;
  s.activityAtEnd = activityCount();
  s.outsideAtEnd = outsideChanges();
}

void randomize(Random& r) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  r.seed = static_cast<std::uint32_t>(now.tv_sec) * 1000000007u + static_cast<std::uint32_t>(now.tv_nsec);
}

int random(Random& r, int n) {
  std::uint64_t seed = nextSeed(r);
  if (n < 1) return 0;
  return static_cast<int>((seed * static_cast<std::uint32_t>(n)) >> 32);
}

double randomReal(Random& r) { return static_cast<double>(nextSeed(r)) / 4294967296.0; }

}  // namespace pc
