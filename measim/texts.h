#pragma once
// Texts that more than one screen of the program shows.

namespace measim {

// Closes the dialog's first row and stands as the graph's right title.
constexpr const char* creditText = "labkit measim";

}  // namespace measim
