/*
 * Plays key scripts to the fixture program without a display and checks what it leaves behind:
 * text and picture dumps, the sound log, error output and exit code. Each test gives
 * runFixtureHeadless a folder name and a script, then reads the files under the run's dump folder.
 */
#include <gtest/gtest.h>

#include "tests/e2e/fixture_run.h"
#include "tests/e2e/picture_compare.h"

namespace e2e {
namespace {

const std::filesystem::path expected = std::filesystem::path(LABKIT_E2E_DIR) / "expected";

TEST(HeadlessFixture, TourMatchesTheExpectedScreens) {
  HeadlessRun run = runFixtureHeadless("tour", fixtureTour);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  for (const char* name : {"text.txt", "echo.txt", "graphics.txt", "final.txt"})
    EXPECT_EQ(readFile(run.dump() / name), readFile(expected / name)) << name;
  expectSamePicture(run.dump() / "graphics.png", expected / "graphics.png");
  // The whole log is compared, so a second bell would fail as well as a missing one.
  EXPECT_EQ(readFile(run.dump() / "sound.log"), "bell\n");
}

TEST(HeadlessFixture, UsedUpScriptEndsWith124AndWritesTheWaitingScreen) {
  // The script stops after one line while the fixture still waits for a key, so the run can't end
  // by the program's own choice.
  HeadlessRun run = runFixtureHeadless("used-up", "type abc\\r\n");
  EXPECT_EQ(run.result.exitCode, 124) << run.result.errorOutput;
  std::string final = readFile(run.dump() / "final.txt");
  EXPECT_NE(final.find("Du skrev: \"abc\""), std::string::npos) << final;
}

TEST(HeadlessFixture, ProgramsOwnExitCodeIsKept) {
  HeadlessRun run = runFixtureHeadless("ctrl-c", "type x\\r\nkey Ctrl-C\n");
  EXPECT_EQ(run.result.exitCode, 3) << run.result.errorOutput;
  EXPECT_TRUE(std::filesystem::exists(run.dump() / "final.txt"));
}

TEST(HeadlessFixture, BadScriptLineStopsTheRunBeforeItStarts) {
  HeadlessRun run = runFixtureHeadless("bad-line", "idle\n\nkey Return\nsnap never\n");
  EXPECT_EQ(run.result.exitCode, 2);
  EXPECT_NE(run.result.errorOutput.find("keys.txt:3: unknown key name \"Return\""), std::string::npos)
      << run.result.errorOutput;
  EXPECT_FALSE(std::filesystem::exists(run.dump()));
}

}  // namespace
}  // namespace e2e
