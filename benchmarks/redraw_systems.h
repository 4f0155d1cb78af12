#pragma once
// The loopsim systems whose full redraw is timed, natively (loopsim_redraw.cpp) and in the browser
// (web/figures/loopsim_redraw.cpp), so that both time the same work.
#include <memory>

#include "loopsim/colour_table.h"
#include "loopsim/loop_system.h"
#include "loopsim/process.h"

namespace redraw_systems {

// The first-order process with its defaults: a short window from sample 0.
inline std::unique_ptr<loopsim::LoopSystem> firstOrderSystem() {
  auto s = std::make_unique<loopsim::LoopSystem>();
  s->processType = '0';
  loopsim::setProcessDefaults(*s);
  loopsim::setColourTable(s->colours, true);
  return s;
}

// A long window far into the run, so that the fast-forward to it is most of the work.
inline std::unique_ptr<loopsim::LoopSystem> longWindowFarOut() {
  auto s = firstOrderSystem();
  s->Kp = 0.5;
  s->Ki = 0.1;
  s->samples = 640;
  s->firstSample = 10000;
  return s;
}

}  // namespace redraw_systems
