#include "bench/shared_segment.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace bench {
namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The creator sizes the segment right after making it; an opener may arrive in between.
bool waitForSize(int fd, std::size_t size, struct stat& st) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (fstat(fd, &st) != 0) return false;
    if (static_cast<std::size_t>(st.st_size) >= size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

SharedSegment::~SharedSegment() { munmap(base_, size_); }

std::string cableSegmentName(const std::string& kind, const std::string& cableName) {
  return "labkit-" + std::to_string(geteuid()) + "-" + kind + "-" + cableName;
}

SegmentResult openSharedSegment(const std::string& name, std::size_t size) {
  std::string path = "/" + name;
  std::string shown = "/dev/shm" + path;
  int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) fd = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return {nullptr, systemError("cannot open " + shown)};
  struct stat st {};
  if (created) {
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      std::string why = systemError("cannot set up " + shown);
      close(fd);
      shm_unlink(path.c_str());
      return {nullptr, why};
    }
  } else {
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
      close(fd);
      return {nullptr, shown + " is not private to this user; remove it"};
    }
    if (!waitForSize(fd, size, st) || static_cast<std::size_t>(st.st_size) != size) {
      close(fd);
      return {nullptr, shown + " has the wrong size (made by another version?); remove it"};
    }
  }
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (base == MAP_FAILED) return {nullptr, systemError("cannot map " + shown)};
  return {std::make_unique<SharedSegment>(base, size), {}};
}

}  // namespace bench
