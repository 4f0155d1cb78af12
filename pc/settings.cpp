#include "pc/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pc/program.h"

namespace pc {
namespace {

struct Problem {
  std::string message;
  bool told = false;  // written on standard error at least once
};

struct Problems {
  std::mutex mutex;
  std::vector<Problem> list;
  bool tellAtExit = false;
};

Problems& problems() {
  static Problems p;
  return p;
}

void tell(Problem& p) {
  std::fprintf(stderr, "%s\n", p.message.c_str());
  p.told = true;
}

// A process that ends without the end of runProgram still tells what waited for the screen.
void tellUntold() {
  Problems& p = problems();
  std::lock_guard lock(p.mutex);
  for (Problem& problem : p.list)
    if (!problem.told) tell(problem);
}

std::string notRegular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return {};
}

std::string notASettingFile(const struct stat& st) {
  std::string why = notRegular(st);
  if (why.empty() && static_cast<std::size_t>(st.st_size) > maxSettingFileBytes) why = "is larger than 1 MB";
  return why;
}

}  // namespace

const char* settingText(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

SettingFile readSettingFile(const std::string& path) {
  // Opened without blocking, so that a FIFO with no writer does not hold the start.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {{}, path + ": " + std::strerror(errno)};
  struct stat st {};
  std::string why = fstat(fd, &st) != 0 ? std::strerror(errno) : notASettingFile(st);
  std::string text;
  // A file that grows while it is read is refused as soon as it passes the limit.
  char buffer[65536];
  while (why.empty()) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > maxSettingFileBytes) why = "is larger than 1 MB";
  }
  close(fd);
  if (!why.empty()) return {{}, path + ": " + why};
  return {std::move(text), {}};
}

std::string notARegularFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  std::string why = notRegular(st);
  return why.empty() ? why : path + ": " + why;
}

void reportSettingProblem(const std::string& message) {
  Problems& p = problems();
  std::lock_guard lock(p.mutex);
  // The port space is set up afresh after a program closed its ports, and finds the same again.
  for (const Problem& known : p.list)
    if (known.message == message) return;
  p.list.push_back({message});
  // While a presenter holds the screen, a message written now would be drawn over.
  if (!currentPresenter()) {
    tell(p.list.back());
  } else if (!p.tellAtExit) {
    p.tellAtExit = true;
    std::atexit(tellUntold);
  }
}

std::vector<std::string> settingProblems() {
  Problems& p = problems();
  std::lock_guard lock(p.mutex);
  std::vector<std::string> messages;
  for (const Problem& problem : p.list) messages.push_back(problem.message);
  return messages;
}

void tellUntoldSettingProblems() { tellUntold(); }

}  // namespace pc
