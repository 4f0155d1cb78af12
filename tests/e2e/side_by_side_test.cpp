// Programs started in a terminal next to a running belt pair and a running meter pair, with
// nothing set, as in a lab: the pairs hold the default COM1 and COM2 cables, and a program that
// does not use them hears nothing of them and takes its screen without a key wait.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/e2e/meter_run.h"
#include "tests/e2e/terminal_pty.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct RunningPairs {
  std::vector<BackgroundRun> programs;
  ~RunningPairs() {
    for (BackgroundRun& run : programs) stopBackground(run);
  }
};

// A test's unset ports are cables of its own (program_run.h); these are its "default" cables.
std::string defaultCable(const char* variable) { return std::getenv(variable); }

TEST(SideBySide, ProgramsNextToRunningPairsAreToldNothingAndDoNotWait) {
  fs::path dir = freshDir("side-by-side");
  RunningPairs pairs;
  const std::string com1 = defaultCable("LABKIT_COM1"), com2 = defaultCable("LABKIT_COM2");
  // COM1, Model 1, start, power on; beltctl sorts.
  pairs.programs.push_back(
      startInBackground(meterRequest(LABKIT_BELTPLANT, dir / "beltplant", "type 1\ntype 1\ntype S\ntype P\nwait 120000\n", com1)));
  pairs.programs.push_back(startInBackground(meterRequest(LABKIT_BELTCTL, dir / "beltctl", "wait 120000\n", com1)));
  // voltaris answers on its COM1 (the default COM2 cable), dmmbar reads it every second.
  pairs.programs.push_back(startInBackground(meterRequest(LABKIT_VOLTARIS, dir / "voltaris", "type 0140\nwait 120000\n", com2)));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pairs.programs.push_back(startInBackground(
      meterRequest(LABKIT_DMMBAR, dir / "dmmbar", "idle\ntype x\ntype I1\\r\ntype R\nwait 120000\n", com2)));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));

  for (const char* program : {LABKIT_DMMINTRO, LABKIT_VOLTARIS, LABKIT_IOKASSE}) {
    SCOPED_TRACE(program);
    PtyProgram run(program, {{"LABKIT_SCREEN", "terminal"}, {"LABKIT_TERMINAL_GRAPHICS", "symbols"}});
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(run.waitFor([](const auto& vt) { return vt.alternateScreen(); })) << run.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(run.pid(), SIGTERM);
    run.waitExit();
    EXPECT_EQ(run.output().find("Press a key to go on."), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("already joins"), std::string::npos) << run.output();
  }
  // The pairs were there: a program that does use COM1 hears who holds its cable.
  fs::path late = dir / "late-dmmbar";
  RunRequest request = meterRequest(LABKIT_DMMBAR, late, "idle\ntype x\ntype IS\\r\ntype R\ntype Y\nwait 3000\n", com1);
  request.timeLimitMs = 5000;
  RunResult told = runProgram(request);
  for (const char* part : {"already joins two running programs", "beltplant (process", "beltctl (process"})
    EXPECT_NE(told.errorOutput.find(part), std::string::npos) << told.errorOutput;
}

}  // namespace
}  // namespace e2e
