/*
 * Sets up and steps the signal source that refType names; initReference must run again after a
 * change of the type or its constants, because stepReference passes the source nothing.
 */
#include "loopsim/reference.h"

#include <numbers>

#include "loopsim/curve_styles.h"

namespace loopsim {

void initReference(LoopSystem& s, Real Ts) {
  s.refPerSubStep = false;
  s.R = s.Styrke;
  switch (s.refType) {
    case 'S': s.constantRef.init(s.Styrke); break;
    case 'R':
      s.rampRef.init(s.Styrke, Ts);
      s.refPerSubStep = true;
      s.R = 0;
      break;
    case 'U':
    case 'P': s.pulseRef.init(s.Styrke, s.PulsTid, Ts); break;
    case '~':
      // The third argument equals Styrke times the sine of the fourth: -Styrke for -pi/2, and 0
      // for 0 in the other sine.
      s.sineRef.init(s.Styrke, s.PulsTid, -s.Styrke, -std::numbers::pi / 2, Ts);
      s.refPerSubStep = true;
      break;
    case '-':
      s.sineRef.init(s.Styrke, s.PulsTid, 0, 0, Ts);
      s.refPerSubStep = true;
      break;
    default: break;
  }
  graphwin::setStyle(s.graphs[graphR], s.refCont && s.refPerSubStep ? lineStyle : stepsStyle);
  // Comes after the choice of style, so the curve's look still follows the kind of source.
  if (s.refJump) s.refPerSubStep = false;
}

void stepReference(LoopSystem& s) {
  switch (s.refType) {
    case 'S': s.R = s.constantRef.step(); break;
    case 'U':
    case 'P': s.R = s.pulseRef.step(); break;
    case 'R': s.R = s.rampRef.step(); break;
    case '~':
    case '-': s.R = s.sineRef.step(); break;
    default: s.R = 0; break;
  }
}

}  // namespace loopsim
