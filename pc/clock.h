#pragma once
// Time as the programs knew it on the PC: Delay, GetTime, counted busy loops and Random.
#include <chrono>
#include <cstdint>
#include <optional>

namespace pc {

// Waits ms milliseconds. The screen stays live and keys keep arriving meanwhile (it sleeps in short
// slices between service points), so a key typed during the wait is in the buffer afterwards.
void delay(int ms);

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

// The local time of day.
TimeOfDay timeOfDay();

// Milliseconds since an arbitrary start; never goes back.
std::int64_t tickMs();

// Counted busy loops ("count from 1 to d") last a fixed real time per count, so that they run at
// the same pace on every machine. LABKIT_BUSY_UNIT_NS sets the time of one count in nanoseconds
// (a whole number from 0 to 1000000, that is up to 1 ms; 0 makes every loop instant; a value outside
// is reported and the default used). The default, 10000 ns (10 µs),
// gives the belt plant 30 ms a step at delay 1000 and 0.6 s at 20000, and the link-cable sender
// a pause of 0.4 s between bytes with each nibble held for 0.2 ms.
constexpr std::int64_t defaultBusyUnitNs = 10000;
constexpr std::int64_t maxBusyUnitNs = 1000000;
std::optional<std::int64_t> parseBusyUnitNs(const char* text);
// The unit in force: LABKIT_BUSY_UNIT_NS when it is valid, the default otherwise (and the setting
// is reported).
std::int64_t busyUnitNs();

// Waits units counts (nothing when units < 1). It sleeps until shortly before the end and spins
// only the last stretch; waits of a millisecond or more keep the screen live, as delay() does.
// In a loop of short counted waits in which nothing is written and no port read sees a change,
// a wait sleeps until something outside changes or for a short slice, and the passes that went by
// meanwhile follow at once: the loop keeps its pace and reads its ports again when they change.
void busyWait(std::int64_t units);

// A poll loop that found nothing new rests here before it looks again: it sleeps until something
// outside changes or for a short slice, the screen kept live, so that a loop that waits on a device
// takes no core. A device that holds what the program waits for until it is seen loses nothing by it.
void restAfterQuietPoll();

// The end of a counted wait that starts now. A wait that follows the last one within
// passCarryLimit of its return (however late the host let it return) starts where that one ended,
// so that the work between passes (a port read, a key poll) does not add to them. After quiet work
// (nothing written, nothing new read) the passes that went by meanwhile, while the program slept on
// the lines or the host did not run it, follow at once: the count keeps the program's own time.
// But a wait after work that showed something lasts half its length at least, so that what the
// program shows on its lines meanwhile (a nibble, a pulse) is there for the other side to see
// however long the work took. After a longer break or a delay() it starts now.
using PassTime = std::chrono::steady_clock::time_point;
constexpr std::chrono::milliseconds passCarryLimit{5};
PassTime passEnd(PassTime lastEnd, PassTime lastReturn, PassTime now, std::chrono::nanoseconds wait,
                 bool afterQuietWork);
// True while the program runs counted waits one after another (the last returned within passCarryLimit).
bool countingPasses();

// Pauses that follow one another, counted in the program's time: each ends its length after the
// end of the last one and of the work counted in since, so that a host that ends one late does not
// slow the series. A pause more than 10 ms behind starts afresh from now. The screen stays live as
// in delay().
struct PauseSeries {
  PassTime end{};
};
void pause(PauseSeries& series, std::chrono::nanoseconds length);
// The end of a pause that starts now, in a series whose last pause ended at lastEnd.
PassTime pauseEnd(PassTime lastEnd, PassTime now, std::chrono::nanoseconds length);
// Work of a known length (counted waits) between two pauses of the series.
void countIn(PauseSeries& series, std::chrono::nanoseconds length);

// Turbo Pascal's generator: seed := seed × 134775813 + 1 (mod 2^32) before each draw. A record
// left at seed 0 gives the same sequence at every start; randomize() seeds it from the clock.
struct Random {
  std::uint32_t seed = 0;
};

void randomize(Random& r);
// A whole number from 0 to n − 1; 0 when n < 1.
int random(Random& r, int n);
// A real in [0, 1).
double randomReal(Random& r);

}  // namespace pc
