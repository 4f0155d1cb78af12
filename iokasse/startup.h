#pragma once
#include <string>
#include <vector>

namespace iokasse {

// The port question on the text screen, the box's detection and what it found, then the
// graphics screen. The arguments are the program's command line.
void startUp(const std::vector<std::string>& arguments);

}  // namespace iokasse
