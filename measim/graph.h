#pragma once
// The graph of a pass on the graphics screen, and its keys.
#include "measim/measuring_pass.h"

namespace measim {

// Starts graphics (or ends the program with its message) and draws the curves and both boxes.
void drawGraph(const Parameters& p, MeasuringPass& pass);

enum class GraphEnd { NextPass, EndProgram };

// Brings curves to the front on 0, 1 and 2 until Enter, Esc or Ctrl-C; leaves graphics.
GraphEnd followGraphKeys(const MeasuringPass& pass);

}  // namespace measim
