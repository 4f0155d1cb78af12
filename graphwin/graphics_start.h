#pragma once
// Entering and leaving the 640x480 16-colour graphics screen of the graph window.
#include <string_view>

namespace graphwin {

// Switches to graphics. When that fails, writes failureLine (code page 865) as a line on the text
// screen and ends the program with exit code 1.
void startGraphics(std::string_view failureLine = "Fejl");
// Back to the text screen.
void stopGraphics();

}  // namespace graphwin
