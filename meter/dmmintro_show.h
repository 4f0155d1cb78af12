#pragma once
// dmmintro's show in its four phases (moving name, growing logo, scrolling text, closing screen)
// and the hand-over to the meter kit's menu program. Text positions are (row, column) from 1.
#include <cstdint>

#include "pc/exec.h"

namespace meter {

// The counted pauses, in loop passes.
constexpr int shortPausePasses = 500;
constexpr int longPausePasses = 5000;
constexpr int lastPausePasses = 10000;

// One loop pass in busy-wait units (pc/clock.h). At the unit's default of 10 µs a pass of one
// unit would run the whole show in under three seconds; eleven units (110 µs a pass) make it last
// about half a minute without a key, which is what a viewer expects of such a show.
constexpr std::int64_t introUnitsPerPass = 11;

struct Pacing {
  std::int64_t unitsPerPass = introUnitsPerPass;
};

// Phase 1: the company name in staircases, columns and diagonals on blue, ending on a wiped screen.
void moveCompanyName(const Pacing& pacing);
// Phase 2: the logo in six growing frames. Neither phase takes a key: one typed meanwhile waits
// in the buffer and ends the scroll at its first pause.
void growLogo(const Pacing& pacing);
// Phase 3: the text about the maker, scrolling up. True when a key cut it short (the key is taken).
bool scrollMakerText(const Pacing& pacing);
// Phase 4: the dotted frame and the titles, with the flickering "Please wait" line.
void drawClosingScreen();

// The whole show, then DMM.EXE from the current directory in place of this program. Returns only
// when DMM.EXE cannot be started, with the reason written over the closing screen.
[[nodiscard]] pc::StartFailure runIntro();

}  // namespace meter
