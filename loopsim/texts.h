#pragma once
// Texts that several screens of the program share.
#include <string>

namespace loopsim {

// Heads every text screen and the help screen.
constexpr const char* titleLine = "LOOPSIM version 2.1        Simulering af reguleret system       labkit";
// The right title of the graph window.
constexpr const char* creditText = "labkit loopsim";

}  // namespace loopsim
