#pragma once
// The parameter dialog on the text screen, which starts every pass.
#include "measim/parameters.h"

namespace measim {

enum class DialogEnd { Accepted, Stop };

// Asks for every parameter, showing the current values as defaults. Stop when a value fails its
// test (the user typed 0, say); the values taken before it are kept.
DialogEnd askParameters(Parameters& p);

}  // namespace measim
