#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pc {
namespace {

TEST(DosFiles, NamesMatchInAnyCaseTheWrittenNameFirst) {
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("dos-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const char* name : {"rec.dat", "Osc1", "osc1", "OSC1"}) std::ofstream(dir / name) << name;
  const std::string folder = dir.string() + "/";

  struct Case {
    const char* asked;
    LookupResult result;
    const char* found;
  };
  for (Case c : {Case{"REC.DAT", LookupResult::Found, "rec.dat"}, Case{"osc1", LookupResult::Found, "osc1"},
                 Case{"oSc1", LookupResult::Found, "OSC1"}, Case{"rec.da", LookupResult::NotFound, ""}}) {
    FileLookup lookup = findDosFile(folder + c.asked);
    EXPECT_EQ(lookup.result, c.result) << c.asked;
    if (c.result == LookupResult::Found) {
      EXPECT_EQ(lookup.path, folder + c.found) << c.asked;
    }
  }
  EXPECT_EQ(findDosFile(folder + "no-such-folder/x").result, LookupResult::NotFound);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pc
