#pragma once
// Programs on a virtual X display (Xvfb through xvfb-run) that keeps its screen in a file, and the
// pixels of that file.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/png.h"
#include "tests/e2e/program_run.h"

namespace e2e {

// Why a test on the display cannot run here, or nothing.
inline std::string missingCommands(const std::vector<const char*>& commands) {
  for (const char* command : commands) {
    if (std::system((std::string("command -v ") + command + " >/dev/null").c_str()) != 0)
      return std::string(command) + " is not installed (tools/install-packages installs it)";
  }
  return {};
}

// The window scripts' exit code when the window did not appear.
constexpr int noWindowExit = 90;

// Runs a window script under xvfb-run -a. That takes a display number that looks free, and an X
// server that another test starts at the same moment may take it first: then Xvfb does not start,
// or the program finds no display of its own and its window does not come. A second start picks
// again. The script's own messages are in errorOutput, the program's after them (the script keeps
// them in program-stderr.txt, since one file with two writers loses the start of one).
inline RunResult runOnAFreeDisplay(const RunRequest& request) {
  auto raced = [](const RunResult& r) {
    return r.exitCode == noWindowExit || r.errorOutput.find("Xvfb failed to start") != std::string::npos;
  };
  RunResult result = runProgram(request);
  if (raced(result)) result = runProgram(request);
  result.errorOutput += readFile(request.workDir / "program-stderr.txt");
  return result;
}

// Runs the shell script with its arguments in dir on a display of the size ("1280x1024"), whose
// screen the script finds in the folder given as its second argument; the program to run is its first.
inline RunResult runOnDisplay(const std::filesystem::path& dir, const std::string& size, const std::string& script,
                              const std::string& program, const std::vector<std::string>& more,
                              std::vector<std::pair<std::string, std::string>> environment) {
  std::filesystem::create_directories(dir / "fb");
  RunRequest request;
  request.program = "xvfb-run";
  request.arguments = {"-a", "-s", "-screen 0 " + size + "x24 -fbdir " + (dir / "fb").string(), "sh",
                       std::string(LABKIT_E2E_DIR) + "/" + script, program, (dir / "fb").string()};
  request.arguments.insert(request.arguments.end(), more.begin(), more.end());
  // The X libraries keep memory to the end, in modules a leak report can no longer name.
  environment.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
  request.environment = std::move(environment);
  request.workDir = dir;
  request.timeLimitMs = 60000;
  return runOnAFreeDisplay(request);
}

// The pixels of an X window dump (as Xvfb keeps its screen with -fbdir): 24-bit TrueColor, 32 bits a pixel.
inline pc::PngPicture readXwd(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  pc::PngPicture picture;
  auto word = [&](std::size_t index) {
    const std::uint8_t* p = &bytes[index * 4];
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  if (bytes.size() < 100 || word(1) != 7 || word(11) != 32) {
    picture.error = "not a 32-bit X window dump: " + path;
    return picture;
  }
  picture.width = static_cast<int>(word(4));
  picture.height = static_cast<int>(word(5));
  const bool mostSignificantFirst = word(7) == 1;
  const std::size_t lineBytes = word(12);
  const std::size_t start = word(0) + word(19) * 12;
  if (bytes.size() < start + lineBytes * static_cast<std::size_t>(picture.height)) {
    picture.error = "X window dump is cut short: " + path;
    return picture;
  }
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = &bytes[start + y * lineBytes + static_cast<std::size_t>(x) * 4];
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
          mostSignificantFirst ? pc::Rgb{p[1], p[2], p[3]} : pc::Rgb{p[2], p[1], p[0]};
    }
  }
  return picture;
}

}  // namespace e2e
