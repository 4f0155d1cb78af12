#pragma once
// File names as a DOS program uses them: a name looked up for reading matches the same name in any
// case, since DOS names are case-blind and files made elsewhere may stand in another case.
#include <string>

namespace pc {

enum class LookupResult { Found, NotFound, Failed };

struct FileLookup {
  LookupResult result = LookupResult::NotFound;
  std::string path;  // the name as it stands in the directory, when found
};

// The name as written first, else the first name in name order that differs only in case.
// Failed when the directory cannot be searched.
FileLookup findDosFile(const std::string& name);

}  // namespace pc
