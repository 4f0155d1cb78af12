/*
 * Makes headless presenters from the environment and checks what they leave on disk and why they
 * refuse to start. The fixture points LABKIT_DUMP at a fresh folder for the running test and
 * rereads the settings, since the presenter is configured through them. A refusal shows as a null
 * pointer with the reason in whyNot.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pc/presenters.h"
#include "pc/settings.h"

namespace pc {
namespace {

struct HeadlessEnvironment : ::testing::Test {
  std::filesystem::path dir = std::filesystem::path(LABKIT_BINARY_DIR) / "headless-presenter-test" /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void SetUp() override {
    // Emptied first, so that sound.log cannot hold lines from an earlier run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("LABKIT_DUMP", (dir / "dump").c_str(), 1);
    unsetenv("LABKIT_KEYS");
    pc::readProgramSettings();
  }
  void TearDown() override { unsetenv("LABKIT_DUMP"); }
  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(HeadlessEnvironment, TonesAndBellsAreNotedInTheSoundLog) {
  std::string whyNot;
  std::unique_ptr<Presenter> p = makeHeadlessPresenter(whyNot);
  ASSERT_TRUE(p) << whyNot;
  p->beep(800, 250);
  p->bell();
  p->beep(440, 30);
  // The log is read while the presenter still lives, so a sound has to be in the file when its
  // call returns, not at the close.
  EXPECT_EQ(read(dir / "dump" / "sound.log"), "beep 800 250\nbell\nbeep 440 30\n");
}

TEST_F(HeadlessEnvironment, ScriptThatCannotBeReadIsRefusedWithItsName) {
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "absent.txt").string(), "No such file or directory"},
      {"/dev/zero", "is a device, not a file"},
      {dir.string(), "is a directory, not a file"},
  };
  for (const auto& [path, why] : cases) {
    setenv("LABKIT_KEYS", path.c_str(), 1);
    // Needed after each change of LABKIT_KEYS; without it the presenter would go by the path of
    // the case before.
    pc::readProgramSettings();
    std::string whyNot;
    EXPECT_FALSE(makeHeadlessPresenter(whyNot));
    EXPECT_EQ(whyNot, "LABKIT_KEYS: cannot read the key script " + path + ": " + why);
  }
  unsetenv("LABKIT_KEYS");
  pc::readProgramSettings();
}

}  // namespace
}  // namespace pc
