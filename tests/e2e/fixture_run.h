#pragma once
// Runs the fixture program under a presenter, in a fresh folder of its own.
#include <filesystem>
#include <string>

#include "tests/e2e/program_run.h"

namespace e2e {

// The keys that bring the fixture through its text screen, its line echo and its graphics screen.
// Snaps "text" (waiting for the line), "echo" (the line echoed) and "graphics".
constexpr const char* fixtureTour =
    "# the line, then any key for the graphics screen\n"
    "idle\n"
    "snap text\n"
    "type Hej Søren, \\x9D\\xff!\\r\n"
    "snap echo\n"
    "key F1\n"
    "snap graphics\n"
    "key Esc\n";

struct HeadlessRun {
  RunResult result;
  std::filesystem::path dir;
  std::filesystem::path dump() const { return dir / "dump"; }
};

inline HeadlessRun runFixtureHeadless(const std::string& testName, const std::string& script) {
  HeadlessRun run{{}, freshDir(testName)};
  writeFile(run.dir / "keys.txt", script);
  RunRequest request;
  request.program = LABKIT_FIXTURE;
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (run.dir / "keys.txt").string()},
                         {"LABKIT_DUMP", run.dump().string()}};
  request.workDir = run.dir;
  run.result = runProgram(request);
  return run;
}

}  // namespace e2e
