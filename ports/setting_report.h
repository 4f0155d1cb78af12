#pragma once
// A port setting that cannot be used is told as every settings problem is (pc/settings.h): at once
// before the program takes the screen, and again when the screen is the user's again.
#include "pc/settings.h"

namespace ports {

using pc::reportSettingProblem;

}  // namespace ports
