/*
 * Opens a path without waiting, judges the open descriptor by its kind, and either gives it out in
 * blocking mode or closes it and tells the reason. The stream variant wraps that same descriptor,
 * so both share one set of checks. The caller owns what it gets and has to close it.
 */
#include "pc/file_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {
namespace {

int openFlags(FileUse use) {
  switch (use) {
    case FileUse::Read:
      return O_RDONLY;
    case FileUse::Create:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case FileUse::Append:
      return O_WRONLY | O_CREAT | O_APPEND;
    case FileUse::Update:
      return O_RDWR;
  }
  return O_RDONLY;
}

// Has to agree with openFlags: fdopen neither creates nor empties a file, so "wb" leaves the
// emptying to O_TRUNC.
const char* streamMode(FileUse use) {
  switch (use) {
    case FileUse::Read:
      return "rb";
    case FileUse::Create:
      return "wb";
    case FileUse::Append:
      return "ab";
    case FileUse::Update:
      return "r+b";
  }
  return "rb";
}

}  // namespace

std::string notAFileToOpen(const struct stat& info, FileKinds kinds) {
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISCHR(info.st_mode) && kinds == FileKinds::RegularOrDevice) return {};
  if (S_ISDIR(info.st_mode)) return "is a directory, not a file";
  if (S_ISFIFO(info.st_mode)) return "is a FIFO, not a file";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "is a device, not a file";
  return "is not a regular file";
}

GatedFile openGated(const std::string& path, FileUse use, FileKinds kinds) {
  int fd = ::open(path.c_str(), openFlags(use) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat info {};
  if (fd < 0) {
    // A FIFO that nobody reads fails with ENXIO and a folder to write with EISDIR: what the name
    // is says more.
    std::string why = std::strerror(errno);
    // The open's reason is copied before this, because stat may overwrite errno. It stands when
    // the name is missing or is a regular file.
    std::string kind = ::stat(path.c_str(), &info) == 0 ? notAFileToOpen(info, kinds) : "";
    return {-1, kind.empty() ? why : kind};
  }
  // fstat judges the file that was opened, even if the name has since been given to another.
  std::string why = ::fstat(fd, &info) != 0 ? std::strerror(errno) : notAFileToOpen(info, kinds);
  if (!why.empty()) {
    ::close(fd);
    return {-1, why};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {fd, {}};
}

std::FILE* openGatedStream(const std::string& path, FileUse use, std::string* why) {
  GatedFile gated = openGated(path, use);
  std::FILE* stream = gated.fd < 0 ? nullptr : ::fdopen(gated.fd, streamMode(use));
  // After a failed fdopen the descriptor still has to be closed here.
  if (!stream && gated.fd >= 0) {
    gated.why = std::strerror(errno);
    ::close(gated.fd);
  }
  if (why) *why = gated.why;
  return stream;
}

}  // namespace pc
