#pragma once
// Files in the current folder as a DOS program finds them: a name matches in any case.
#include <string>

namespace iokasse {

// True when a file of that name, in this or another case, can be opened for reading.
bool fileExists(const std::string& name);

}  // namespace iokasse
