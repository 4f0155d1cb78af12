#include "pc/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pc {
namespace {

TEST(DosFiles, NamesMatchInAnyCaseTheWrittenNameFirst) {
  // The process id keeps test runs going on side by side out of each other's folder.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("dos-files-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Three of the files differ only in case, so "osc1" has an exact match while "oSc1" has none and
  // three candidates; "OSC1", the first in byte order, is expected.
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
  // A missing folder counts as a plain NotFound, just like a missing file.
  EXPECT_EQ(findDosFile(folder + "no-such-folder/x").result, LookupResult::NotFound);
  std::filesystem::remove_all(dir);
}

// Names typed in the program are code page 865; on the disk they stand in UTF-8, or in the raw code
// page bytes where an earlier version wrote them.
TEST(DosFiles, DanishNamesStandInUtf8AndRawNamesAreStillFound) {
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("dos-names-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string folder = dir.string() + "/";
  const std::string typed = "m\x86l\x91\x9b.prn";  // "målæø.prn" as the keyboard gives it
  EXPECT_EQ(hostFileName(folder + typed), folder + "målæø.prn");

  // "both" exists in both spellings, so that the order of preference shows: the raw name is asked
  // for, yet the UTF-8 file must win.
  for (const char* name : {"Lærer.mac", "old\x86.mac", "both\x86.mac", "bothå.mac"}) std::ofstream(dir / name) << name;
  struct Case {
    std::string asked;
    const char* found;
  };
  // The last case asks with a name that is already UTF-8, which must be found too.
  for (const Case& c : {Case{"L\x91rer.mac", "Lærer.mac"}, Case{"L\x91RER.MAC", "Lærer.mac"},
                        Case{"old\x86.mac", "old\x86.mac"}, Case{"OLD\x86.MAC", "old\x86.mac"},
                        Case{"both\x86.mac", "bothå.mac"}, Case{"Lærer.mac", "Lærer.mac"}}) {
    FileLookup lookup = findDosFile(folder + c.asked);
    EXPECT_EQ(lookup.result, LookupResult::Found) << c.found;
    EXPECT_EQ(lookup.path, folder + c.found) << c.found;
  }
  std::filesystem::remove_all(dir);
}

// The Danish letters and the code page's other letter pairs are case-blind as the ASCII ones,
// whether the name on the disk stands in UTF-8 or in raw code page bytes; a name asked for in UTF-8
// still matches in its ASCII letters.
TEST(DosFiles, LettersOfTheCodePageMatchInAnyCase) {
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("dos-case-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string folder = dir.string() + "/";
  for (const char* name : {"MÅLING", "æble.txt", "\x9dVELSE", "Müller.ç"}) std::ofstream(dir / name) << name;
  struct Case {
    std::string asked;
    const char* found;  // nothing when not found
  };
  for (const Case& c : {Case{"m\x86ling", "MÅLING"}, Case{"M\x8fling", "MÅLING"}, Case{"\x92" "BLE.TXT", "æble.txt"},
                        Case{"\x9bvelse", "\x9d" "VELSE"}, Case{"M\x9aLLER.\x80", "Müller.ç"}, Case{"maling", nullptr},
                        Case{"\x8f" "BLE.TXT", nullptr}, Case{"mÅLING", "MÅLING"}, Case{"müLLER.ç", "Müller.ç"}}) {
    FileLookup lookup = findDosFile(folder + c.asked);
    EXPECT_EQ(lookup.result, c.found ? LookupResult::Found : LookupResult::NotFound) << c.asked;
    if (c.found) {
      EXPECT_EQ(lookup.path, folder + c.found) << c.asked;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pc
