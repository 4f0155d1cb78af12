/*
 * Replaces the running process with another program in two stages. The checks come first: the name
 * is looked up and the file's type, execute right, owner and mode are tested, and a failure there
 * returns before anything is torn down. Then the cleanups run and execv is called. Code after
 * execv runs only when it failed, so it puts the signal mask back, calls reopenAfterFailedExec and
 * turns errno into a DOS error.
 */
#include "pc/exec.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "pc/dos_files.h"
#include "pc/program.h"

namespace pc {
namespace {

const StartFailure fileNotFound{2, "File not found"};
const StartFailure accessError{5, "Path/File access error"};
const StartFailure tooManyFiles{4, "Too many files"};
const StartFailure invalidFormat{11, "Invalid format"};

StartFailure failureOfExec(int error) {
  switch (error) {
    // execv can report ENOENT although stat just succeeded, for instance for a script whose
    // interpreter is missing.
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

// As ssh and sudo do with their files: a program that another user owns, or that other users may
// change, could be anyone's and is not started.
std::optional<StartFailure> untrusted(const struct stat& info, const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (info.st_uid != ::geteuid() && info.st_uid != 0)
    return StartFailure{accessError.dosError, accessError.message + ": " + name + " belongs to user " +
                                                  std::to_string(info.st_uid) + ", not started"};
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    return StartFailure{accessError.dosError,
                        accessError.message + ": " + name + " may be changed by other users, not started"};
  return std::nullopt;
}

}  // namespace

StartFailure startInPlace(const std::string& path, const std::vector<std::string>& args) {
  FileLookup lookup = findDosFile(path);
  if (lookup.result != LookupResult::Found) return lookup.result == LookupResult::Failed ? accessError : fileNotFound;
  const std::optional<std::string> program = lookup.path;
  struct stat info {};
  if (::stat(program->c_str(), &info) != 0) return fileNotFound;
  if (!S_ISREG(info.st_mode) || ::access(program->c_str(), X_OK) != 0) return accessError;
  if (std::optional<StartFailure> refused = untrusted(info, *program)) return *refused;

  std::vector<std::string> words{*program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must be complete before this loop and
  // stay unchanged until execv; the null pointer ends the list for execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  prepareForExec();
  // execv discards the stdio buffers, so output not flushed here would be lost.
  std::fflush(nullptr);
  // The successor starts with no signal blocked, whatever this program's threads had blocked.
  sigset_t none, previous;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &previous);
  ::execv(program->c_str(), argv.data());
  // Kept at once, since the calls below may change errno.
  int error = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  reopenAfterFailedExec();
  return failureOfExec(error);
}

}  // namespace pc
