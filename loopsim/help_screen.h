#pragma once
// The help screen and the colour legend of the run screen.
#include <array>
#include <string>

#include "loopsim/colour_table.h"

namespace loopsim {

// The lines below the title line, code page 865.
const std::array<std::string, 37>& helpLines();

void showHelp(const ColourTable& colours);
// A box over the graph naming each curve in its colour.
void showLegend(const ColourTable& colours);

}  // namespace loopsim
