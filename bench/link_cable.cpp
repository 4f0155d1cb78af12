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
constexpr std::uint8_t wiredData = 0x1F;

// An end that is not taken leaves the other side's inputs floating high; data that pulls any of
// them low shows.
constexpr bool drivesPins(std::uint8_t data) { return (data & wiredData) != wiredData; }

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
  LinkCableEnd(std::unique_ptr<SharedSegment> segment, int side, std::string name, EndRefused refused)
      : segment_(std::move(segment)), side_(side), hold_(mine().owner, peer().owner, std::move(name), std::move(refused)) {
    mine().data.store(0);
    seenRises_ = peer().ackRises.load();
  }

  ~LinkCableEnd() override {
    stopping_.store(true);
    ring(mine().doorbell);
    if (watcher_.joinable()) watcher_.join();
    hold_.release();
  }

  void startWatching(std::function<void()> ackEdge) override {
    ackEdge_ = std::move(ackEdge);
    watcher_ = std::thread([this] { watch(); });
  }

  void writeData(std::uint8_t pins) override {
    if (!hold_.stillMine()) return;
    LinkEndState& me = mine();
    std::uint32_t was = me.data.exchange(pins);
    hold_.show(drivesPins(pins));
    if (hold_.taken() && (pins & ackFromData) && !(was & ackFromData)) {
      me.ackRises.fetch_add(1);
      ring(peer().doorbell);
    }
  }

  void writeControl(std::uint8_t) override {}

  // With nobody at the other end, or an end there that is not yet taken (bench/cable_end.h), the
  // inputs float high, as the port's pull-ups leave them.
  std::uint8_t readStatus() override {
    if (!hold_.stillMine()) return ports::statusPin::all;
    hold_.show(drivesPins(static_cast<std::uint8_t>(mine().data.load())));
    LinkEndState& other = peer();
    if (!hold_.peerTaken()) return ports::statusPin::all;
    return statusFromPeerData(static_cast<std::uint8_t>(other.data.load()));
  }

 private:
  LinkLayout& cable() const { return *static_cast<LinkLayout*>(segment_->base()); }
  LinkEndState& mine() const { return cable().ends[side_]; }
  LinkEndState& peer() const { return cable().ends[1 - side_]; }

  void watch() {
    LinkEndState& me = mine();
    while (!stopping_.load()) {
      std::uint32_t seen = me.doorbell.load(std::memory_order_acquire);
      std::uint32_t rises = peer().ackRises.load();
      if (rises != seenRises_) {
        seenRises_ = rises;
        ackEdge_();
        continue;
      }
      futexWait(me.doorbell, seen, 1s);
    }
  }

  std::unique_ptr<SharedSegment> segment_;
  int side_;
  EndHold hold_;
  std::uint32_t seenRises_ = 0;
  std::atomic<bool> stopping_{false};
  std::function<void()> ackEdge_;
  std::thread watcher_;
};

}  // namespace

ports::OpenResult<ports::ParallelLine> openLinkCableEnd(const std::string& name, EndRefused refused) {
  using Result = ports::OpenResult<ports::ParallelLine>;
  SegmentResult opened = openCableSegment("parallel", name, sizeof(LinkLayout), layoutVersion);
  if (!opened.segment) return Result::failure(opened.error);
  auto& layout = *static_cast<LinkLayout*>(opened.segment->base());
  int side = attachEnd(layout.ends[0].owner, layout.ends[1].owner);
  if (side < 0) return Result::failure(cableHolders(name, layout.ends[0].owner.load(), layout.ends[1].owner.load()));
  return {std::make_unique<LinkCableEnd>(std::move(opened.segment), side, name, std::move(refused)), {}};
}

std::string linkCableRefusal(const std::string& name) {
  SegmentResult opened = openCableSegment("parallel", name, sizeof(LinkLayout), layoutVersion);
  if (!opened.segment) return opened.error;
  auto& layout = *static_cast<LinkLayout*>(opened.segment->base());
  return cableRefusal(name, layout.ends[0].owner.load(), layout.ends[1].owner.load());
}

}  // namespace bench
