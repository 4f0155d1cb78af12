#include "tests/e2e/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/shared_segment.h"

namespace e2e {
namespace {

// Every port that a test leaves unset is a bench cable of the test process's own, so that the
// programs one test starts meet each other as with nothing set, and never a kit program running
// elsewhere on the machine. A test that unsets a port gets the machine's default cable back.
struct OwnCable {
  const char* variable;
  const char* port;
  const char* kind;
};
constexpr OwnCable ownCables[] = {{"LABKIT_COM1", "com1", "serial"},   {"LABKIT_COM2", "com2", "serial"},
                                  {"LABKIT_COM3", "com3", "serial"},   {"LABKIT_COM4", "com4", "serial"},
                                  {"LABKIT_LPT1", "lpt1", "parallel"}, {"LABKIT_LPT2", "lpt2", "parallel"},
                                  {"LABKIT_LPT3", "lpt3", "parallel"}};

std::string ownCableName(const char* port) { return std::string(port) + "-test-" + std::to_string(getpid()); }

// Their files, looked up before removeOwnCables is registered, so that the cable folder that the
// look-up keeps is still there when it runs at exit.
std::vector<std::string> ownCableFiles;

void removeOwnCables() {
  for (const std::string& file : ownCableFiles) unlink(file.c_str());
}

[[maybe_unused]] const bool ownCablesSet = [] {
  for (const OwnCable& c : ownCables) {
    if (!std::getenv(c.variable)) setenv(c.variable, ("cable:" + ownCableName(c.port)).c_str(), 0);
    if (bench::FolderResult file = bench::cablePath(c.kind, ownCableName(c.port)); file.error.empty())
      ownCableFiles.push_back(file.path);
  }
  std::atexit(removeOwnCables);
  return true;
}();

}  // namespace

RunResult runProgram(const RunRequest& request) {
  std::filesystem::path errorFile = request.workDir / "stderr.txt";
  pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal: a program that falls back to the terminal finds none
    for (const auto& [name, value] : request.environment) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nothing = open("/dev/null", O_RDONLY);
    if (err < 0 || nothing < 0 || chdir(request.workDir.c_str()) != 0) _exit(126);
    dup2(err, STDERR_FILENO);
    dup2(nothing, STDIN_FILENO);
    std::vector<char*> argv{const_cast<char*>(request.program.c_str())};
    for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(request.program.c_str(), argv.data());
    _exit(127);
  }
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeLimitMs);
  int status = 0;
  bool signalled = false;
  std::chrono::steady_clock::time_point signalledAt;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (request.signal && !signalled && std::filesystem::exists(request.signalWhenWritten)) {
      signalled = kill(child, request.signal) == 0;
      signalledAt = std::chrono::steady_clock::now();
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      result.errorOutput = readFile(errorFile);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (signalled)
    result.endedAfterSignalMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalledAt).count());
  result.errorOutput = readFile(errorFile);
  return result;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::filesystem::path freshDir(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(LABKIT_BINARY_DIR) / "e2e-runs" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string benchCable(const std::string& name) {
  char mark[17];
  // Sixteen hex digits and the closing null fill the 17 characters.
  std::snprintf(mark, sizeof mark, "%016zx", std::hash<std::string>{}(LABKIT_BINARY_DIR));
  return "cable:" + name + "-" + mark;
}

bool waitForFile(const std::filesystem::path& path, int timeLimitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace e2e
