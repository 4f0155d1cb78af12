#include "iokasse/dos_files.h"

#include "pc/dos_files.h"

namespace iokasse {

// Not opened to see: whatever stands under the name (a FIFO too) is not written over.
bool fileExists(const std::string& name) { return pc::findDosFile(name).result == pc::LookupResult::Found; }

}  // namespace iokasse
