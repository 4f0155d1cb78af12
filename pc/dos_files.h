#pragma once
// File names as a DOS program uses them. The program's names are code page 865 text; on the disk
// they stand in UTF-8, as every other program of the system writes them. A name looked up for
// reading matches the same name in any case (the code page's letters such as æ, ø and å too),
// since DOS names are case-blind and files made elsewhere may stand in another case, and also its
// raw code page bytes, as files named by earlier versions of the kit stand.
#include <string>

namespace pc {

enum class LookupResult { Found, NotFound, Failed };

struct FileLookup {
  LookupResult result = LookupResult::NotFound;
  std::string path;  // the name as it stands in the directory, when found
};

// The name a new file of the program gets on the disk.
std::string hostFileName(const std::string& dosName);

// The name in UTF-8 as written, else in its raw bytes as written, else the first name in name order
// that differs from either only in case. Failed when the directory cannot be searched.
FileLookup findDosFile(const std::string& name);

}  // namespace pc
