#pragma once
#include <string>
#include <vector>

namespace iokasse {

// Puts the bench box on LPT1 when nothing else is set there, before the program takes the screen;
// a box that cannot be made (a bad LABKIT_IOBOX file) is reported as a setting problem.
void putBoxOnTheBench();

// The port question on the text screen, the box's detection and what it found, then the
// graphics screen. The arguments are the program's command line.
void startUp(const std::vector<std::string>& arguments);

}  // namespace iokasse
