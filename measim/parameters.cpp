/*
 * Rounds one and a half ramp lengths: 10 gives 15, 5 gives 8.
 */
#include "measim/parameters.h"

#include "pc/numtext.h"

namespace measim {

int runLength(int rampLength) { return static_cast<int>(pc::roundHalfAway(1.5 * rampLength)); }

}  // namespace measim
