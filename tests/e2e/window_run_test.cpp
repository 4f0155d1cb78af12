#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/fixture_run.h"
#include "tests/e2e/picture_compare.h"
#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

bool haveCommand(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

// The X libraries that SDL loads and unloads keep memory to the end, in modules a leak report can no
// longer name; leaks of the kit's own code show in the headless runs of the same program.
std::string withoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return (options && *options ? std::string(options) + ":" : std::string()) + "detect_leaks=0";
}

// Runs a script of this folder on a virtual X display in a fresh folder; the folder holds what the
// run left.
std::pair<RunResult, std::filesystem::path> runInWindow(const std::string& testName, const std::string& script,
                                                        const std::vector<std::string>& scriptArguments,
                                                        const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  std::filesystem::path dir = freshDir(testName);
  RunRequest request;
  request.program = "xvfb-run";
  request.arguments = {"-a", "-s", "-screen 0 1024x768x24", "sh", std::string(LABKIT_E2E_DIR) + "/" + script};
  request.arguments.insert(request.arguments.end(), scriptArguments.begin(), scriptArguments.end());
  request.environment = environment;
  request.environment.push_back({"ASAN_OPTIONS", withoutLeakCheck()});
  request.workDir = dir;
  request.timeLimitMs = 60000;
  return {runOnAFreeDisplay(request), dir};
}

// Why the window tests cannot run here, or nothing.
std::string missingXTools() {
  if (!haveCommand("xvfb-run")) return "xvfb-run is not installed (package xvfb)";
  if (!haveCommand("xdotool")) return "xdotool is not installed (package xdotool)";
  return {};
}

TEST(WindowFixture, PrtScSavesTheHeadlessPicture) {
  if (std::string missing = missingXTools(); !missing.empty()) GTEST_SKIP() << missing;
  HeadlessRun headless = runFixtureHeadless("window-reference", fixtureTour);
  ASSERT_EQ(headless.result.exitCode, 0) << headless.result.errorOutput;

  auto [result, dir] = runInWindow("window", "window_run.sh", {LABKIT_FIXTURE, "tour"});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  expectSamePicture(dir / "SCREEN00.PNG", std::filesystem::path(LABKIT_E2E_DIR) / "expected" / "window-echo.png");
  expectSamePicture(dir / "SCREEN01.PNG", headless.dump() / "graphics.png");
}

TEST(WindowFixture, ClosingTheWindowEndsTheProgram) {
  if (std::string missing = missingXTools(); !missing.empty()) GTEST_SKIP() << missing;
  auto [result, dir] = runInWindow("window-close", "window_run.sh", {LABKIT_FIXTURE, "close", LABKIT_WINDOW_CLOSE});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
}

// With no sound card the sound system's own complaints stay out of the terminal, and the program
// says so once, however often it beeps. (Where the sound system does play, nothing is said.)
TEST(WindowFixture, NoSoundCardIsSaidOnceInTheProgramsOwnWords) {
  if (std::string missing = missingXTools(); !missing.empty()) GTEST_SKIP() << missing;
  auto [result, dir] =
      runInWindow("window-beep", "window_run.sh", {LABKIT_FIXTURE, "beep"}, {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "labkit-no-such-card"}});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  std::string said = readFile(dir / "program-stderr.txt");
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  std::size_t first = said.find("No sound: ");
  if (first != std::string::npos) {
    EXPECT_EQ(said.find("No sound: ", first + 1), std::string::npos) << said;
  }
}

// The window's close box while a macro is being recorded ends the macro as Ctrl-C at the menu does.
TEST(WindowLoopsim, ClosingTheWindowWhileRecordingLeavesTheMacroWithItsEnd) {
  if (std::string missing = missingXTools(); !missing.empty()) GTEST_SKIP() << missing;
  auto [result, dir] = runInWindow("window-macro", "window_macro.sh", {LABKIT_LOOPSIM, LABKIT_WINDOW_CLOSE});
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  std::string macro = readFile(dir / "lesson.mac");
  EXPECT_TRUE(macro.starts_with("\x01\x02MACRO\x02\x01\r\n")) << macro;
  EXPECT_TRUE(macro.ends_with("\x03\x03\x03\x03\r\n")) << macro;
}

// Asked for a window, or a graphics program left to choose: the line comes before the terminal is
// taken (here there is none, and the message that follows says what to set instead).
TEST(WindowFixture, NoDisplaySaysSoInOneLineAndTriesTheTerminal) {
  for (auto [program, screen] : {std::pair{LABKIT_FIXTURE, "window"}, std::pair{LABKIT_MEASIM, ""}}) {
    RunRequest request;
    request.program = program;
    request.environment = {{"LABKIT_SCREEN", screen}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    request.workDir = freshDir("no-display");
    RunResult result = runProgram(request);
    EXPECT_EQ(result.errorOutput.find("No window: no display (DISPLAY is not set); using the terminal.\n"), 0u)
        << program << ": " << result.errorOutput;
    EXPECT_NE(result.errorOutput.find("no terminal: "), std::string::npos) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find("set LABKIT_SCREEN=headless"), std::string::npos) << result.errorOutput;
  }
}

// A display that cannot be opened sends SDL on to its other drivers, whose libraries have their own
// say on standard error (Wayland's about a missing XDG_RUNTIME_DIR); only the program's line shows.
TEST(WindowFixture, DisplayThatCannotBeOpenedIsSaidOnlyInTheProgramsOwnLine) {
  RunRequest request;
  request.program = LABKIT_LOOPSIM;
  request.environment = {{"LABKIT_SCREEN", "window"}, {"DISPLAY", ":9999"}, {"WAYLAND_DISPLAY", ""},
                         {"SDL_VIDEODRIVER", ""},     {"XDG_RUNTIME_DIR", ""}};
  request.workDir = freshDir("display-not-opened");
  RunResult result = runProgram(request);
  EXPECT_EQ(result.errorOutput.find("No window: "), 0u) << result.errorOutput;
  EXPECT_EQ(result.errorOutput.find("XDG_RUNTIME_DIR"), std::string::npos) << result.errorOutput;
}

}  // namespace
}  // namespace e2e
