#pragma once
// loopsim run headless in a folder of its own, through a key script.
#include <filesystem>
#include <string>

#include "tests/e2e/program_run.h"

namespace e2e {

inline const std::filesystem::path expected = std::filesystem::path(LABKIT_E2E_DIR) / "expected" / "loopsim";

struct LoopsimRun {
  RunResult result;
  std::filesystem::path dump;
  std::string text(const std::string& name) const { return readFile(dump / name); }
};

// A run in dir, which keeps the files of earlier runs; its keys and screens are named by label.
inline LoopsimRun runLoopsimIn(const std::filesystem::path& dir, const std::string& label, const std::string& script,
                               const std::string& hooks = "", const std::string& graphics = "") {
  std::filesystem::path keys = dir / (label + "-keys.txt");
  writeFile(keys, script);
  RunRequest request;
  request.program = LABKIT_LOOPSIM;
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", keys.string()},
                         {"LABKIT_DUMP", (dir / (label + "-dump")).string()},
                         {"LABKIT_LOOPSIM_HOOKS", hooks},
                         {"LABKIT_GRAPHICS", graphics}};
  request.workDir = dir;
  return {runProgram(request), dir / (label + "-dump")};
}

inline LoopsimRun runLoopsim(const std::string& name, const std::string& script, const std::string& hooks = "",
                             const std::string& graphics = "") {
  return runLoopsimIn(freshDir("loopsim-" + name), "run", script, hooks, graphics);
}

inline bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace e2e
