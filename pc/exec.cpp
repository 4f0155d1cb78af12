#include "pc/exec.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

namespace fs = std::filesystem;

constexpr int mostLinks = 40;  // as the system follows them

bool ownedByUserOrRoot(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

std::string ownerText(const struct stat& info) { return " belongs to user " + std::to_string(info.st_uid); }

// A folder that others may write to lets them put anything in place of what is in it, unless it
// is root's with the sticky bit (as /tmp is), where only the owner of a name may replace it.
bool othersMayReplace(const struct stat& folder) {
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  return !((folder.st_mode & S_ISVTX) && folder.st_uid == 0);
}

// Why the folder or one above it is not the user's or root's alone; nothing when all are.
std::optional<std::string> untrustedFolders(const fs::path& folder) {
  std::error_code error;
  fs::path real = fs::canonical(folder, error);
  if (error) return "the folder " + folder.string() + ": " + error.message();
  for (fs::path at = real;; at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) != 0) return "the folder " + at.string() + ": " + std::strerror(errno);
    if (!ownedByUserOrRoot(info)) return "the folder " + at.string() + ownerText(info);
    if (othersMayReplace(info)) return "the folder " + at.string() + " may be changed by other users";
    if (at == at.root_path()) return std::nullopt;
  }
}

// As sshd's strict modes do with a user's files: the program, each link on the way to it and
// every folder above them must belong to the user or root, and neither the program nor a folder
// may be writable by others; else it could be anyone's program and is not started.
std::optional<StartFailure> untrusted(const std::string& path) {
  fs::path at = fs::absolute(path);
  std::string name = at.filename().string();
  for (int links = 0; links <= mostLinks; ++links) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) return std::nullopt;  // running it will say why
    std::optional<std::string> why;
    bool link = S_ISLNK(info.st_mode);
    if (!ownedByUserOrRoot(info))
      why = (link ? "the link " : "") + name + ownerText(info);
    else if (!link && (info.st_mode & (S_IWGRP | S_IWOTH)))
      why = name + " may be changed by other users";
    else
      why = untrustedFolders(at.parent_path());
    if (why) return StartFailure{accessError.dosError, accessError.message + ": " + *why + ", not started"};
    if (!link) return std::nullopt;
    std::error_code error;
    fs::path target = fs::read_symlink(at, error);
    if (error) return std::nullopt;
    at = (at.parent_path() / target).lexically_normal();
    name = at.string();
  }
  return StartFailure{accessError.dosError, accessError.message + ": " + path + ": too many links, not started"};
}

}  // namespace

StartFailure startInPlace(const std::string& path, const std::vector<std::string>& args) {
  FileLookup lookup = findDosFile(path);
  if (lookup.result != LookupResult::Found) return lookup.result == LookupResult::Failed ? accessError : fileNotFound;
  const std::optional<std::string> program = lookup.path;
  struct stat info {};
  if (::stat(program->c_str(), &info) != 0) return fileNotFound;
  if (!S_ISREG(info.st_mode) || ::access(program->c_str(), X_OK) != 0) return accessError;
  if (std::optional<StartFailure> refused = untrusted(*program)) return *refused;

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
