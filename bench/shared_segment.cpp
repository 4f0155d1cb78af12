/*
 * Gives processes of one user a common block of memory by mapping the same file shared in a folder
 * only that user can enter. The folder is chosen once per process, a cable's kind and name become
 * a file path in it, and that file is created or opened, checked, sized and mapped. The first 32
 * bits of a cable's block are then claimed for a layout version. Failures come back as text in the
 * result, with an empty path or a null segment.
 */
#include "bench/shared_segment.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace bench {
namespace {

constexpr mode_t privateFolder = 0700;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string userNamed(uid_t uid) {
  struct passwd* user = getpwuid(uid);
  std::string number = "uid " + std::to_string(uid);
  return user ? "user " + std::string(user->pw_name) + " (" + number + ")" : number;
}

// Because lstat does not follow links, a symbolic link fails the directory test even if its target
// would pass. The rights must be exactly 0700, so 0750 is turned down.
bool ownPrivateFolder(const std::string& path, uid_t uid) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & 0777) == privateFolder;
}

// Made here if it is not there; a folder of this user's with looser rights is closed up again.
FolderResult sharedFolder(const std::string& path, uid_t uid) {
  if (mkdir(path.c_str(), privateFolder) != 0 && errno != EEXIST) return {{}, systemError("cannot make " + path)};
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {{}, systemError("cannot look at " + path)};
  std::string refused = "cannot keep the bench cables in " + path + ": ";
  if (!S_ISDIR(st.st_mode)) return {{}, refused + "it is not a folder"};
  if (st.st_uid != uid) return {{}, refused + "it belongs to " + userNamed(st.st_uid)};
  if ((st.st_mode & 0777) != privateFolder && chmod(path.c_str(), privateFolder) != 0)
    return {{}, systemError(refused + "cannot make it private")};
  return {path, {}};
}

const FolderResult& thisUsersFolder() {
  // Chosen on the first call and kept until the process ends, a failure included.
  static const FolderResult folder = chooseCableFolder("/run/user", "/dev/shm", geteuid());
  return folder;
}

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

// Ends this mapping only; the file and its contents stay until the cable is removed.
SharedSegment::~SharedSegment() { munmap(base_, size_); }

FolderResult chooseCableFolder(const std::string& runtimeRoot, const std::string& sharedRoot, uid_t uid) {
  std::string runtime = runtimeRoot + "/" + std::to_string(uid);
  if (ownPrivateFolder(runtime, uid)) return {runtime, {}};
  return sharedFolder(sharedRoot + "/labkit-" + std::to_string(uid), uid);
}

// Named anew whenever a cable's layout changes (bench/null_modem_cable.cpp, bench/parallel_link_cable.cpp),
// so that a cable an older version left behind is neither taken for one of this version's nor in
// its way.
constexpr const char* cableFormat = "v4";

FolderResult cablePath(const std::string& kind, const std::string& cableName) {
  const FolderResult& folder = thisUsersFolder();
  if (!folder.error.empty()) return folder;
  return {folder.path + "/labkit-" + cableFormat + "-" + kind + "-" + cableName, {}};
}

void removeCable(const std::string& kind, const std::string& cableName) {
  FolderResult path = cablePath(kind, cableName);
  if (path.error.empty()) unlink(path.path.c_str());
}

SegmentResult openSharedSegment(const std::string& path, std::size_t size) {
  // O_EXCL lets just one process be the creator, which alone sets the size; the others get EEXIST
  // and open what is there.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {nullptr, systemError("cannot open " + path)};
  struct stat st {};
  if (created) {
    // The umask can take bits away from the mode given to open, so fchmod sets 0600 outright.
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      // The text is built before close and unlink, which may change errno.
      std::string why = systemError("cannot set up " + path);
      close(fd);
      unlink(path.c_str());
      return {nullptr, why};
    }
  } else {
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
      close(fd);
      return {nullptr, path + " is not private to this user; remove it"};
    }
    // The wait ends at once for a file that is too large, so the exact size is compared
    // afterwards: with 4096 wanted, 0 is polled for about 100 ms, while 8192 is refused
    // immediately.
    if (!waitForSize(fd, size, st) || static_cast<std::size_t>(st.st_size) != size) {
      close(fd);
      return {nullptr, path + " has the wrong size (made by another version?); remove it"};
    }
  }
  void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (base == MAP_FAILED) return {nullptr, systemError("cannot map " + path)};
  return {std::make_unique<SharedSegment>(base, size), {}};
}

SegmentResult openCableSegment(const std::string& kind, const std::string& cableName, std::size_t size,
                               std::uint32_t layoutVersion) {
  FolderResult path = cablePath(kind, cableName);
  if (!path.error.empty()) return {nullptr, path.error};
  SegmentResult opened = openSharedSegment(path.path, size);
  if (!opened.segment) return opened;
  auto& version = *static_cast<std::atomic<std::uint32_t>*>(opened.segment->base());
  std::uint32_t found = 0;
  // With layout 3, a new segment's 0 becomes 3; a later opener's exchange fails and loads 3 into
  // found, which matches, whereas a 2 there is refused. A weak exchange could fail with found
  // still 0 and refuse a new segment.
  if (!version.compare_exchange_strong(found, layoutVersion) && found != layoutVersion)
    return {nullptr, "cable " + cableName + " was made by another version; remove " + path.path};
  return opened;
}

}  // namespace bench
