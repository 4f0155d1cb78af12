/*
 * Tests the two readers behind the settings: readSettingFile, which takes regular files up to a
 * size limit and answers anything else with an error, and readSettings, which turns variables into
 * a Settings value plus a list of problems. File tests work in a folder of their own on disk. The
 * others go through settingsOf, which looks names up in a map, so the real environment plays no
 * part.
 */
#include "pc/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace pc {
namespace {

// The folder is named after the running test, so tests do not meet each other's files. SetUp
// empties it first, because what an earlier run left would make mkfifo fail with "File exists".
struct SettingFiles : ::testing::Test {
  std::filesystem::path dir = std::filesystem::path(LABKIT_BINARY_DIR) / "setting-files-test" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::string fileOf(const std::string& name, std::size_t bytes) {
    std::filesystem::path path = dir / name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before its path is handed out.
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    return path.string();
  }
};

TEST_F(SettingFiles, RegularFileUpToAMegabyteIsReadWhole) {
  // The last size is exactly the limit; the next test goes one byte over it, so the two together
  // pin the edge.
  for (std::size_t bytes : {std::size_t{0}, std::size_t{12}, maxSettingFileBytes}) {
    SettingFile file = readSettingFile(fileOf("bench.txt", bytes));
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.text.size(), bytes);
  }
}

// Each is refused at once: a FIFO without a writer, a device without end, a folder.
TEST_F(SettingFiles, AnythingElseIsRefusedWithoutWaitingOnIt) {
  std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {fileOf("big.txt", maxSettingFileBytes + 1), "is larger than 1 MB"},
      {dir.string(), "is a directory, not a file"},
      {fifo, "is a FIFO, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {(dir / "absent.txt").string(), "No such file or directory"},
  };
  for (const auto& [path, why] : cases) {
    SettingFile file = readSettingFile(path);
    EXPECT_EQ(file.error, path + ": " + why);
    // No part of a refused file is handed on: the one that is too large gives an empty text too,
    // not its first megabyte.
    EXPECT_EQ(file.text, "");
  }
}

// An absent name gives a null pointer, as getenv does, and a present one a pointer into the map.
// The map is usually a temporary of the calling statement, so a Settings kept longer cannot lean
// on it.
Settings settingsOf(const std::map<std::string, std::string>& environment) {
  return readSettings([&environment](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(ReadSettings, EachValueThatCannotBeUsedIsToldWithTheValuesThatExistAndTheDefaultStands) {
  struct Case {
    const char* variable;
    const char* value;
    const char* problem;
  };
  const Case cases[] = {
      {"LABKIT_TERMINAL_GRAPHICS", "sixels",
       "LABKIT_TERMINAL_GRAPHICS=sixels: not kitty, sixel, iterm or symbols; what the terminal shows is used."},
      {"LABKIT_WINDOW_SCALE", "17",
       "LABKIT_WINDOW_SCALE=17: not a whole number from 1 to 16; the largest scale that fits is used."},
      {"LABKIT_WINDOW_SCALE", "abc",
       "LABKIT_WINDOW_SCALE=abc: not a whole number from 1 to 16; the largest scale that fits is used."},
      {"LABKIT_PIXELS", "round", "LABKIT_PIXELS=round: not square; the screen is shown at 4:3."},
      {"LABKIT_GRAPHICS", "off", "LABKIT_GRAPHICS=off: not none; graphics start as usual."},
      {"LABKIT_BUSY_UNIT_NS", "5 ns",
       "LABKIT_BUSY_UNIT_NS=5 ns: not a whole number of nanoseconds from 0 to 1000000; the default 10000 is used."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    Settings s = settingsOf({{c.variable, c.value}});
    // Comparing the whole list also shows that the variables left unset raise no problem.
    EXPECT_EQ(s.problems, std::vector<std::string>{c.problem});
    // Every default is checked in each case, not just the one under test, so a bad value that
    // disturbs another setting is caught as well.
    EXPECT_EQ(s.terminalGraphics, "");
    EXPECT_EQ(s.windowScale, std::nullopt);
    EXPECT_FALSE(s.squarePixels);
    EXPECT_FALSE(s.graphicsNone);
    EXPECT_EQ(s.busyUnitNs, 10000);
  }
}

TEST(ReadSettings, GoodValuesAreTakenAndEmptyOnesCountAsUnset) {
  Settings s = settingsOf({{"LABKIT_TERMINAL_GRAPHICS", "sixel"},
                           {"LABKIT_WINDOW_SCALE", "16"},
                           {"LABKIT_PIXELS", "square"},
                           {"LABKIT_GRAPHICS", "none"},
                           {"LABKIT_BUSY_UNIT_NS", "0"},
                           {"LABKIT_COM4", "pty:/tmp/x"},
                           {"LABKIT_LPT1", "iobox"},
                           {"LABKIT_PRINTER", ""},
                           {"LABKIT_SCREEN", ""},
                           {"TERM", "xterm"},
                           {"DISPLAY", ""}});
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(s.terminalGraphics, "sixel");
  // 16 here and 0 for the busy unit below are the ends of their ranges, so both ends count as
  // good.
  EXPECT_EQ(s.windowScale, 16);
  EXPECT_TRUE(s.squarePixels);
  EXPECT_TRUE(s.graphicsNone);
  EXPECT_EQ(s.busyUnitNs, 0);
  // Ports are numbered from 1 and the arrays from 0: LABKIT_COM4 is com[3] and LABKIT_LPT1 is
  // lpt[0].
  EXPECT_EQ(s.com[3], "pty:/tmp/x");
  EXPECT_EQ(s.lpt[0], "iobox");
  EXPECT_EQ(s.printer, "");
  EXPECT_EQ(s.screen, "");
  EXPECT_STREQ(s.outsideValue("TERM"), "xterm");
  // DISPLAY is set but empty, and is answered with null just like a variable that is absent.
  EXPECT_EQ(s.outsideValue("DISPLAY"), nullptr);
}

TEST(ReadSettings, SpacesAroundTheBusyUnitAreTakenAlike) {
  for (const char* text : {" 5", "5 ", " 5 "}) EXPECT_EQ(settingsOf({{"LABKIT_BUSY_UNIT_NS", text}}).busyUnitNs, 5) << text;
  // Only a truly empty value counts as unset; two spaces are a value without a number and give one
  // problem.
  EXPECT_EQ(settingsOf({{"LABKIT_BUSY_UNIT_NS", "  "}}).problems.size(), 1u);
}

}  // namespace
}  // namespace pc
