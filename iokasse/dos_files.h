#pragma once
// Files in the current folder as a DOS program finds them: a name matches in any case.
#include <string>

namespace iokasse {

// True when something of that name, in this or another case, stands in the folder.
bool fileExists(const std::string& name);

}  // namespace iokasse
