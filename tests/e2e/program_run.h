#pragma once
// Runs a built program of the kit as a child process, for end-to-end tests.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct RunResult {
  int exitCode = -1;  // -1 when the program did not end by itself within the time limit
  std::string errorOutput;
  int endedAfterSignalMs = -1;  // from the request's signal to the program's end, when one was sent
};

struct RunRequest {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;  // over this process's; "" unsets
  std::filesystem::path workDir;
  int timeLimitMs = 20000;
  // Sent to the program once it has written this file (a `snap`), as a user's kill would come.
  int signal = 0;
  std::filesystem::path signalWhenWritten;
};

RunResult runProgram(const RunRequest& request);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
// The setting of a bench cable of the test's own ("cable:NAME-MARK"), marked with the build tree so
// that two builds' tests never share one and a rerun takes the same segment again.
std::string benchCable(const std::string& name);
// Waits until a program has written the file (a `snap` that marks a point of its run).
bool waitForFile(const std::filesystem::path& path, int timeLimitMs = 20000);
// A fresh, empty folder for one test's files under the build tree.
std::filesystem::path freshDir(const std::string& name);

}  // namespace e2e
