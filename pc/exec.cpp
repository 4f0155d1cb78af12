#include "pc/exec.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/program.h"

namespace pc {
namespace {

const StartFailure fileNotFound{2, "File not found"};
const StartFailure accessError{5, "Path/File access error"};
const StartFailure tooManyFiles{4, "Too many files"};
const StartFailure invalidFormat{11, "Invalid format"};

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

struct Lookup {
  std::optional<std::string> path;
  bool denied = false;  // the directory may not be read
};

// The file named like path's last part in its directory, whatever the case: the name as written
// first, else the first match in name order.
Lookup findCaseBlind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return {path};
  std::size_t slash = path.rfind('/');
  std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = path.substr(prefix.size());
  DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (!dir) return {std::nullopt, errno == EACCES};
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (sameIgnoringCase(candidate, name) && (!found || candidate < *found)) found = candidate;
  }
  ::closedir(dir);
  if (!found) return {};
  return {prefix + *found};
}

StartFailure failureOfExec(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return fileNotFound;
    case E2BIG:
    case ENOMEM:
    case EMFILE:
    case ENFILE:
    case EAGAIN:
      return tooManyFiles;
    case ENOEXEC:
    case ELIBBAD:
      return invalidFormat;
    default:
      return accessError;
  }
}

}  // namespace

StartFailure startInPlace(const std::string& path, const std::vector<std::string>& args) {
  Lookup lookup = findCaseBlind(path);
  if (!lookup.path) return lookup.denied ? accessError : fileNotFound;
  const std::optional<std::string>& program = lookup.path;
  struct stat info {};
  if (::stat(program->c_str(), &info) != 0) return fileNotFound;
  if (!S_ISREG(info.st_mode) || ::access(program->c_str(), X_OK) != 0) return accessError;

  std::vector<std::string> words{*program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  prepareForExec();
  std::fflush(nullptr);
  // The successor starts with no signal blocked, whatever this program's threads had blocked.
  sigset_t none, previous;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &previous);
  ::execv(program->c_str(), argv.data());
  int error = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  reopenAfterFailedExec();
  return failureOfExec(error);
}

}  // namespace pc
