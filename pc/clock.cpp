#include "pc/clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <thread>

#include "pc/numtext.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace pc {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

constexpr auto sleepSlice = std::chrono::milliseconds(4);
// Busy waits at least this long sleep and service the screen; shorter ones only spin.
constexpr auto sleepingWait = std::chrono::milliseconds(1);
// The end of a sleeping busy wait is spun, since a sleep may overshoot by a good fraction of this.
constexpr auto spunTail = std::chrono::microseconds(200);

void spinUntil(SteadyClock::time_point deadline) {
  while (SteadyClock::now() < deadline) {
  }
}

std::uint32_t nextSeed(Random& r) {
  r.seed = r.seed * 134775813u + 1u;
  return r.seed;
}

}  // namespace

void delay(int ms) {
  SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    service(InputWait::Pass);
    SteadyClock::time_point now = SteadyClock::now();
    if (now >= deadline) return;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(deadline - now, sleepSlice));
  }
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
  ValResult<std::int32_t> r = readLongint(text);
  if (!r.ok() || r.value < 0 || r.value > maxBusyUnitNs) return std::nullopt;
  return r.value;
}

std::int64_t busyUnitNs() {
  static const std::int64_t unit = [] {
    const char* text = settingText("LABKIT_BUSY_UNIT_NS");
    std::optional<std::int64_t> set = parseBusyUnitNs(text);
    if (text && !set)
      reportSettingProblem(std::string("LABKIT_BUSY_UNIT_NS=") + text + ": not a whole number of nanoseconds from 0 to " +
                           std::to_string(maxBusyUnitNs) + "; the default " + std::to_string(defaultBusyUnitNs) +
                           " is used.");
    return set.value_or(defaultBusyUnitNs);
  }();
  return unit;
}

void busyWait(std::int64_t units) {
  if (units < 1) return;
  std::int64_t unit = busyUnitNs();
  std::int64_t maxUnits = std::numeric_limits<std::int64_t>::max() / 2 / std::max<std::int64_t>(unit, 1);
  nanoseconds wait(std::min(units, maxUnits) * unit);
  SteadyClock::time_point deadline = SteadyClock::now() + wait;
  if (wait >= sleepingWait) {
    for (;;) {
      service(InputWait::Pass);
      SteadyClock::duration left = deadline - SteadyClock::now();
      if (left <= spunTail) break;
      std::this_thread::sleep_for(std::min<SteadyClock::duration>(left - spunTail, sleepSlice));
    }
  }
  spinUntil(deadline);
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
