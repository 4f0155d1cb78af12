#pragma once
// A named block of shared memory in /dev/shm that only this user can open (mode 0600). A new
// segment is all zeros, so the records kept in one are laid out to start from zeros.
#include <cstddef>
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

// name is a single path component such as "labkit-1000-serial-com1".
SegmentResult openSharedSegment(const std::string& name, std::size_t size);

// The segment name of a cable for this user: "labkit-UID-KIND-NAME".
std::string cableSegmentName(const std::string& kind, const std::string& cableName);

}  // namespace bench
