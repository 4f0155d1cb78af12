#pragma once
// The parameter dialog on the text screen, which starts every pass.
#include "measim/parameters.h"

namespace measim {

// A pass takes at most this many measuring periods or slot edges of one instrument.
constexpr double maxMeasurements = 1e7;

enum class DialogEnd { Accepted, Stop };

// Asks for every parameter, showing the current values as defaults. Stop when a value fails its
// test (the user typed 0, say); the values taken before it are kept.
DialogEnd askParameters(Parameters& p);

// The longest run that the tables hold.
int maxRunLength();

}  // namespace measim
