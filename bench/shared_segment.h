#pragma once
// A named block of shared memory in this user's cable folder, which only the user can enter. A new
// segment is all zeros, so the records kept in one are laid out to start from zeros.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bench {

class SharedSegment {
 public:
  SharedSegment(void* base, std::size_t size) : base_(base), size_(size) {}
  ~SharedSegment();
  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  void* base() const { return base_; }

 private:
  void* base_;
  std::size_t size_;
};

struct [[nodiscard]] SegmentResult {
  std::unique_ptr<SharedSegment> segment;
  std::string error;
};

struct [[nodiscard]] FolderResult {
  std::string path;
  std::string error;
};

// The same folder for every program of a user, whatever its environment: runtimeRoot/UID (the
// user's runtime folder, /run/user/UID) when it is the user's own with mode 0700, else
// sharedRoot/labkit-UID (in /dev/shm), made with mode 0700 and refused when another user has it.
FolderResult chooseCableFolder(const std::string& runtimeRoot, const std::string& sharedRoot, uid_t uid);

// The segment of a cable, "FOLDER/labkit-KIND-NAME"; the error when the folder cannot be had.
FolderResult cablePath(const std::string& kind, const std::string& cableName);

SegmentResult openSharedSegment(const std::string& path, std::size_t size);
// Deletes a cable's segment; the programs that have it mapped keep theirs.
void removeCable(const std::string& kind, const std::string& cableName);

// A cable's segment, whose record begins with the version of its layout (0 in a new segment).
SegmentResult openCableSegment(const std::string& kind, const std::string& cableName, std::size_t size,
                               std::uint32_t layoutVersion);

}  // namespace bench
