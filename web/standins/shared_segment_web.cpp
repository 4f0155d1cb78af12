// The web build's bench cable segments: blocks of the cable area at the top of the page's memory
// (shared_memory_plan.h), found by name through a table at the area's start, so that two programs
// in one shared memory find the same cable. The area starts as zeros, as a new segment does; a
// segment stays where it is for as long as the memory lasts.
#include <atomic>
#include <cstring>
#include <thread>

#include "bench/shared_segment.h"
#include "shared_memory_plan.h"

namespace bench {
namespace {

constexpr std::size_t nameSize = 96;
constexpr std::size_t tableSize = 32;

struct SegmentEntry {
  char name[nameSize];
  std::uint32_t offset;  // from the area's start
  std::uint32_t size;
};

struct CableArea {
  std::atomic<std::uint32_t> lock;
  std::uint32_t entries;
  std::uint32_t used;  // bytes of the area after the table that segments have
  SegmentEntry table[tableSize];
};

constexpr std::uint32_t alignment = 64;
constexpr std::uintptr_t areaSize = web::processTableBase - web::cableAreaBase;
constexpr std::uint32_t firstOffset = (sizeof(CableArea) + alignment - 1) / alignment * alignment;

CableArea& area() { return *reinterpret_cast<CableArea*>(web::cableAreaBase); }

class AreaLock {
 public:
  AreaLock() {
    std::uint32_t free = 0;
    while (!area().lock.compare_exchange_weak(free, 1)) {
      free = 0;
      std::this_thread::yield();
    }
  }
  ~AreaLock() { area().lock.store(0); }
  AreaLock(const AreaLock&) = delete;
  AreaLock& operator=(const AreaLock&) = delete;
};

SegmentResult segmentNamed(const std::string& name, std::size_t size) {
  AreaLock held;
  CableArea& a = area();
  for (std::uint32_t i = 0; i < a.entries; ++i) {
    SegmentEntry& e = a.table[i];
    if (name != e.name) continue;
    if (e.size != size) return {nullptr, "cable segment " + name + " has the wrong size"};
    return {std::make_unique<SharedSegment>(reinterpret_cast<char*>(&a) + e.offset, size), {}};
  }
  std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (a.entries == tableSize || firstOffset + a.used + rounded > areaSize)
    return {nullptr, "no room for cable " + name + " in the page's memory"};
  SegmentEntry& e = a.table[a.entries++];
  std::strncpy(e.name, name.c_str(), nameSize - 1);
  e.offset = firstOffset + a.used;
  e.size = static_cast<std::uint32_t>(size);
  a.used += static_cast<std::uint32_t>(rounded);
  return {std::make_unique<SharedSegment>(reinterpret_cast<char*>(&a) + e.offset, size), {}};
}

}  // namespace

SharedSegment::~SharedSegment() = default;

SegmentResult openCableSegment(const std::string& kind, const std::string& cableName, std::size_t size,
                               std::uint32_t layoutVersion) {
  SegmentResult opened = segmentNamed(kind + "-" + cableName, size);
  if (!opened.segment) return opened;
  auto& version = *static_cast<std::atomic<std::uint32_t>*>(opened.segment->base());
  std::uint32_t found = 0;
  if (!version.compare_exchange_strong(found, layoutVersion) && found != layoutVersion)
    return {nullptr, "cable " + cableName + " was made by another version"};
  return opened;
}

}  // namespace bench
