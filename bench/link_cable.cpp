/*
 * Joins two processes by a cable in shared memory, each holding one end. A write stores the pins
 * in the writer's own end, counts rises of the ACK bit and rings the other end's doorbell. The
 * watcher thread there compares count and data with what it last saw and calls ackEdge or
 * statusChanged. Status reads take the other end's data directly, without the watcher.
 */
#include "bench/link_cable.h"

#include <atomic>
#include <thread>

#include "bench/cable_end.h"
#include "bench/futex.h"
#include "bench/shared_segment.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t layoutVersion = 1;
constexpr std::uint8_t ackFromData = 0x08;  // data bit 3 arrives on the other side's ACK
constexpr std::uint32_t wiredData = 0x1F;   // data bits 0 to 4 reach the other side

struct LinkEndState {
  std::atomic<std::uint32_t> owner;
  std::atomic<std::uint32_t> data;
  std::atomic<std::uint32_t> ackRises;  // rising edges this end's data bit 3 made on the other's ACK
  std::atomic<std::uint32_t> doorbell;
};

struct LinkLayout {
  std::atomic<std::uint32_t> version;
  LinkEndState ends[2];
};

class LinkCableEnd final : public ports::ParallelLine {
 public:
  LinkCableEnd(std::unique_ptr<SharedSegment> segment, int side) : segment_(std::move(segment)), side_(side) {
    // Clears pins a former owner may have left; edges counted before now must not raise an
    // interrupt here.
    mine().data.store(0);
    seenRises_ = peer().ackRises.load();
  }

  ~LinkCableEnd() override {
    // Set before the ring, so that the woken watcher sees it; the end is released only after that
    // thread has finished.
    stopping_.store(true);
    ring(mine().doorbell);
    if (watcher_.joinable()) watcher_.join();
    releaseEnd(mine().owner);
  }

  void startWatching(std::function<void()> ackEdge) override {
    ackEdge_ = std::move(ackEdge);
    watcher_ = std::thread([this] { watch(); });
  }

  // The watcher reads statusChanged_ without a lock, so this must come before startWatching.
  bool watchStatus(std::function<void()> statusChanged) override {
    statusChanged_ = std::move(statusChanged);
    return true;
  }

  void writeData(std::uint8_t pins) override {
    LinkEndState& me = mine();
    std::uint32_t was = me.data.exchange(pins);
    // 0x00 to 0x08 adds one, 0x08 to 0x09 none. The count keeps a pulse that is over before the
    // watcher looks, and goes up before the ring.
    if ((pins & ackFromData) && !(was & ackFromData)) me.ackRises.fetch_add(1);
    if ((pins ^ was) & wiredData) ring(peer().doorbell);
  }

  void writeControl(std::uint8_t) override {}

  // With nobody at the other end the inputs float high, as the port's pull-ups leave them.
  std::uint8_t readStatus() override {
    LinkEndState& other = peer();
    if (!processAlive(other.owner.load())) return ports::statusPin::all;
    return statusFromPeerData(static_cast<std::uint8_t>(other.data.load()));
  }

 private:
  LinkLayout& cable() const { return *static_cast<LinkLayout*>(segment_->base()); }
  LinkEndState& mine() const { return cable().ends[side_]; }
  LinkEndState& peer() const { return cable().ends[1 - side_]; }

  void watch() {
    LinkEndState& me = mine();
    while (!stopping_.load()) {
      // Read before the count and the data: a wired change after this point also moves the
      // doorbell, so futexWait returns at once instead of sleeping over it.
      std::uint32_t seen = me.doorbell.load(std::memory_order_acquire);
      std::uint32_t rises = peer().ackRises.load();
      if (rises != seenRises_) {
        seenRises_ = rises;
        ackEdge_();
        continue;
      }
      std::uint32_t data = peer().data.load() & wiredData;
      if (statusChanged_ && data != seenData_) {
        seenData_ = data;
        statusChanged_();
      }
      futexWait(me.doorbell, seen, 1s);
    }
  }

  std::unique_ptr<SharedSegment> segment_;
  int side_;
  std::uint32_t seenRises_ = 0;
  std::uint32_t seenData_ = 0;
  std::atomic<bool> stopping_{false};
  std::function<void()> ackEdge_;
  std::function<void()> statusChanged_;
  std::thread watcher_;
};

}  // namespace

ports::OpenResult<ports::ParallelLine> openLinkCableEnd(const std::string& name) {
  using Result = ports::OpenResult<ports::ParallelLine>;
  std::string segmentName = cableSegmentName("parallel", name);
  SegmentResult opened = openSharedSegment(segmentName, sizeof(LinkLayout));
  if (!opened.segment) return Result::failure(opened.error);
  auto& layout = *static_cast<LinkLayout*>(opened.segment->base());
  std::uint32_t version = 0;
  // A 0 becomes 1; otherwise version receives the value found, and 1 passes too. The ends stay
  // untouched until the layout is known to match.
  if (!layout.version.compare_exchange_strong(version, layoutVersion) && version != layoutVersion)
    return Result::failure("cable " + name + " was made by another version; remove /dev/shm/" + segmentName);
  int side = claimEnd(layout.ends[0].owner, layout.ends[1].owner);
  if (side < 0) return Result::failure(bothEndsTaken(name, layout.ends[0].owner.load(), layout.ends[1].owner.load()));
  return {std::make_unique<LinkCableEnd>(std::move(opened.segment), side), {}};
}

}  // namespace bench
