#pragma once
// iokasse looks for its box on LPT1 first; with no setting for LPT1 and no box set elsewhere, the
// bench box is put there, so that the program finds a box at 0x378 on irq 7 out of the box.
#include <string>

#include "wiring/lab_settings.h"

namespace wiring {

// LPT1 unset, and no port set to iobox.
bool wantsDefaultIoBox(const LabSettings& settings);

// Returns the reason when the box cannot be made (a bad LABKIT_IOBOX file), for the start-up to
// show. Uses the settings that the port space is set up with.
std::string attachDefaultIoBox();

}  // namespace wiring
