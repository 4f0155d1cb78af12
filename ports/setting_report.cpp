/*
 * Writes a settings problem to stderr at once when there is no current presenter, and otherwise
 * holds it until normal exit.
 */
#include "ports/setting_report.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "pc/program.h"

namespace ports {
namespace {

std::mutex heldMutex;
std::vector<std::string>& held() {
  static std::vector<std::string> messages;
  return messages;
}

void writeHeld() {
  std::lock_guard lock(heldMutex);
  for (const std::string& message : held()) std::fprintf(stderr, "%s\n", message.c_str());
  held().clear();
}

}  // namespace

void reportSettingProblem(const std::string& message) {
  if (!pc::currentPresenter()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  std::lock_guard lock(heldMutex);
  // held() runs before atexit, so its vector is built first and destroyed only after writeHeld has
  // run.
  if (held().empty()) std::atexit(writeHeld);
  held().push_back(message);
}

}  // namespace ports
