#pragma once
// Where a message about an unusable port setting goes: to standard error at once, or, while a
// presenter holds the screen (a terminal presenter would have it drawn over), when the process
// ends and the screen is the user's again.
#include <string>

namespace ports {

void reportSettingProblem(const std::string& message);

}  // namespace ports
