// Settings that cannot be used are told once, before the program takes the screen: on standard
// error in a headless run, and in a terminal with a pause for a key before the program's screen
// comes, the message still there when the screen is given back.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_run.h"
#include "tests/e2e/terminal_pty.h"

namespace e2e {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The key script only waits for the program to be idle, so what the run reports comes from its
// settings and not from anything typed.
RunResult runHeadless(const std::string& program, const std::string& name, const Environment& settings) {
  std::filesystem::path dir = freshDir("settings-" + name);
  writeFile(dir / "keys.txt", "idle\n");
  RunRequest request;
  request.program = program;
  // The settings under test start out blank, so that values from the shell that runs the tests
  // cannot add messages of their own.
  request.environment = {{"LABKIT_SCREEN", "headless"}, {"LABKIT_KEYS", (dir / "keys.txt").string()},
                         {"LABKIT_DUMP", ""},           {"LABKIT_GRAPHICS", ""},
                         {"LABKIT_IOBOX", ""},          {"LABKIT_IOBOX_DA", ""},
                         {"LABKIT_BUSY_UNIT_NS", ""}};
  for (const char* port : {"LABKIT_LPT1", "LABKIT_LPT4"}) request.environment.push_back({port, ""});
  // The case's settings go in after the blanks, because a name such as LABKIT_IOBOX can stand in
  // both and the case's value has to be the one that counts.
  request.environment.insert(request.environment.end(), settings.begin(), settings.end());
  request.workDir = dir;
  return runProgram(request);
}

// Counts without overlap, going on after each match: "aa" is in "aaaa" twice. The part must not be
// empty, or the search would never move on.
std::size_t timesIn(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(SettingsReport, EveryBenchFileSettingThatCannotBeUsedIsToldOnce) {
  std::filesystem::path dir = freshDir("settings-bench-files");
  writeFile(dir / "bench.txt", "channel 0 sine 1 2\n");
  const struct {
    const char* name;
    Environment settings;
    std::string message;
  } cases[] = {
      {"bad-file", {{"LABKIT_IOBOX", (dir / "bench.txt").string()}},
       "LABKIT_IOBOX: " + (dir / "bench.txt").string() + ", line 1: sine takes 3 numbers; the bench box is left out.\n"},
      {"missing-file", {{"LABKIT_IOBOX", (dir / "absent.txt").string()}},
       "LABKIT_IOBOX: " + (dir / "absent.txt").string() + ": No such file or directory; the bench box is left out.\n"},
      {"da-record", {{"LABKIT_IOBOX_DA", (dir / "no-folder" / "da.txt").string()}},
       "LABKIT_IOBOX_DA: " + (dir / "no-folder" / "da.txt").string() +
           ": No such file or directory; the bench box is left out.\n"},
      {"port-box", {{"LABKIT_LPT2", "iobox"}, {"LABKIT_IOBOX", (dir / "bench.txt").string()}},
       "LABKIT_LPT2=iobox: LABKIT_IOBOX: " + (dir / "bench.txt").string() +
           ", line 1: sine takes 3 numbers; LPT2 is left out.\n"},
  };
  // Each run empties the folder "settings-" plus its case name, so no case may be called
  // "bench-files", which holds the shared bench.txt.
  for (const auto& c : cases) {
    RunResult run = runHeadless(LABKIT_IOKASSE, c.name, c.settings);
    // The whole error output is compared, so a repeated message or an extra line fails as well.
    EXPECT_EQ(run.errorOutput, c.message) << c.name;
  }
}

TEST(SettingsReport, PortSettingIsToldOnce) {
  RunResult run = runHeadless(LABKIT_PINWISE, "port", {{"LABKIT_LPT1", "printer"}});
  EXPECT_EQ(timesIn(run.errorOutput, "LABKIT_LPT1=printer: expected a device path"), 1u) << run.errorOutput;
}

TEST(SettingsReport, TerminalWaitsForAKeyBeforeTheProgramTakesTheScreen) {
  PtyProgram run(LABKIT_FIXTURE, {{"LABKIT_SCREEN", "terminal"}, {"LABKIT_BUSY_UNIT_NS", "1e4"}});
  ASSERT_TRUE(run.started());
  const std::string message = "LABKIT_BUSY_UNIT_NS=1e4: not a whole number of nanoseconds from 0 to 1000000; the default 10000 is used.";
  // Looks at the raw output, not the screen. The prompt can be matched at the very end because the
  // program writes nothing more until a key comes.
  ASSERT_TRUE(run.waitFor([&run](const auto&) { return run.output().ends_with("Press a key to go on."); })) << run.output();
  EXPECT_TRUE(run.output().starts_with(message)) << run.output();
  // Here the time limit is the expected result: for 300 ms the program must not switch to the
  // alternate screen.
  EXPECT_FALSE(run.waitFor([](const auto& vt) { return vt.alternateScreen(); }, 300)) << "the screen waits for the key";

  run.type("x");
  ASSERT_TRUE(run.waitForText(15, "Skriv en linje: ")) << run.screen().rowText(15);
  kill(run.pid(), SIGTERM);
  // waitExit also reads what the program writes while ending, which the two checks below need: the
  // switch back from the alternate screen and any second copy of the message.
  ASSERT_NE(run.waitExit(), -1);
  EXPECT_FALSE(run.screen().alternateScreen());
  EXPECT_EQ(timesIn(run.output(), message), 1u) << run.output();
}

}  // namespace
}  // namespace e2e
