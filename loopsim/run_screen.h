#pragma once
// The run screen: the loop's curves on the graph screen, redrawn from n = 0 whenever a key
// changes the system.
#include <string>

#include "loopsim/loop_system.h"
#include "loopsim/run_keys.h"

namespace loopsim {

// The run of one system until Esc (false) or Ctrl-C (true: the program ends); a notice, when
// there is one, stands in the status line of the first picture.
bool runSystem(LoopSystem& s, GraphSelection& selection, const std::string& notice);

// Scales the graph window to the selected curves and draws it afresh.
void drawAxes(LoopSystem& s, const GraphSelection& selection);
// The sign-and-factor box and the selected curves over the picture.
void drawCurves(LoopSystem& s, const GraphSelection& selection);
void drawChangeBox(const LoopSystem& s);
// Key "@": moves the window on by half a window a frame until a key is pressed, and hands that
// key back; the window stops at the last first sample that the window keys allow.
RunKey shiftAutomatically(LoopSystem& s, const GraphSelection& selection);
// simulateWindow, drawAxes and drawCurves.
void redrawAll(LoopSystem& s, const GraphSelection& selection);

}  // namespace loopsim
