/*
 * Looks the name up by DOS rules, then opens the path found to prove it readable.
 */
#include "iokasse/dos_files.h"

#include <fstream>

#include "pc/dos_files.h"

namespace iokasse {

bool fileExists(const std::string& name) {
  pc::FileLookup found = pc::findDosFile(name);
  return found.result == pc::LookupResult::Found && std::ifstream(found.path).is_open();
}

}  // namespace iokasse
