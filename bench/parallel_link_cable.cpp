#include "bench/parallel_link_cable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "bench/cable_end.h"
#include "bench/futex.h"
#include "bench/shared_segment.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t layoutVersion = 2;
constexpr std::uint8_t ackFromData = 0x08;  // data bit 3 arrives on the other side's ACK
constexpr std::uint32_t wiredData = 0x1F;   // data bits 0 to 4 reach the other side

// An end that no program has taken is a PC that is switched on and runs no program of the kit: its
// data pins hold their power-on state, all low. Data that sets any of them shows.
constexpr bool drivesPins(std::uint8_t data) { return (data & wiredData) != 0; }
constexpr std::uint32_t historySize = 64;
// How far back a late reader may look; far more than a host ever keeps a polling thread waiting.
constexpr std::int64_t lookBackNs = 50'000'000;
// A reader that has not looked for this long was away; a polling loop looks far more often.
constexpr std::int64_t awayNs = 50'000;
// How far a late reader's view may stay behind the other side's pins. A reader that the host runs
// only half the time would otherwise fall further behind at each absence, since its view stands
// still while it is away, until it lost whole stretches; beyond this it skips the quiet time before
// the next change, never a change.
constexpr std::int64_t mostBehindNs = 10'000'000;
// A late reader sees each change for at least this many reads, however short it was: a poll that
// finds a phase and then reads its value sees one phase, even where the sender was held up by the
// host and made its next change at once.
constexpr int readsOfEachChange = 2;

// One change of an end's data pins: when (steady clock, ns) in the high bits, the pins in the low 8,
// of which the unwired bit 7 marks a change that made a rising edge on the other side's ACK. The
// edge is thus known with the change that made it, never before or after it.
using PinChange = std::uint64_t;
constexpr std::uint8_t ackRoseMark = 0x80;
constexpr PinChange pinChange(std::int64_t timeNs, std::uint8_t pins) {
  return static_cast<PinChange>(timeNs) << 8 | pins;
}
constexpr std::int64_t timeOf(PinChange c) { return static_cast<std::int64_t>(c >> 8); }
constexpr std::uint8_t pinsOf(PinChange c) { return static_cast<std::uint8_t>(c & wiredData); }
constexpr bool ackRoseAt(PinChange c) { return (c & ackRoseMark) != 0; }

struct LinkEndState {
  std::atomic<std::uint32_t> owner;
  std::atomic<std::uint32_t> data;
  std::atomic<std::uint32_t> ackRises;  // rising edges this end's data bit 3 made on the other's ACK
  std::atomic<std::uint32_t> doorbell;
  std::atomic<std::uint32_t> changes;   // of the wired data pins; the last ones are kept in history
  std::atomic<PinChange> history[historySize];
};

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct LinkLayout {
  std::atomic<std::uint32_t> version;
  LinkEndState ends[2];
};

class LinkCableEnd final : public ports::ParallelLine {
 public:
  LinkCableEnd(std::unique_ptr<SharedSegment> segment, int side, std::string name, EndRefused refused)
      : segment_(std::move(segment)),
        side_(side),
        hold_(mine().owner, peer().owner, std::move(name), std::move(refused), [this] { join(); }) {
    seenRises_ = peer().ackRises.load();
    ringsTold_ = peer().changes.load();
    join();
  }

  ~LinkCableEnd() override {
    stopping_.store(true);
    ring(mine().doorbell);
    if (watcher_.joinable()) watcher_.join();
    // The end is left as a switched-on PC's, for whoever has it next.
    writeData(0);
    hold_.release();
  }

  void startWatching(ports::AckWatch ack) override {
    ack_ = std::move(ack);
    watcher_ = std::thread([this] { watch(); });
  }

  bool watchStatus(std::function<void()> statusChanged) override {
    statusChanged_ = std::move(statusChanged);
    return true;
  }

  void writeData(std::uint8_t pins) override {
    data_ = pins;
    if (!hold_.stillMine()) return;
    LinkEndState& me = mine();
    std::uint32_t was = me.data.load();
    bool changed = (pins ^ was) & wiredData;
    // Taken before the change is counted, so that the other side, which leaves out what was counted
    // before it saw the cable taken, never leaves out the change that took it.
    hold_.show(drivesPins(pins), peerShows());
    bool ackRose = hold_.taken() && (pins & ackFromData) && !(was & ackFromData);
    // Counted before the pins show it, so that a reader that sees the new pins has the change too.
    if (changed) noteChange(me, pins, ackRose);
    me.data.store(pins);
    if (ackRose) me.ackRises.fetch_add(1);
    if (changed) ring(peer().doorbell);
  }

  void writeControl(std::uint8_t) override {}

  // With nobody at the other end, or an end there that is not yet taken (bench/cable_end.h), the
  // inputs are those of a switched-on PC's data pins: all low.
  std::uint8_t readStatus() override {
    if (!hold_.stillMine()) return statusFromPeerData(0);
    hold_.show(drivesPins(static_cast<std::uint8_t>(mine().data.load())), peerShows());
    std::int64_t lookedAt = nowNs();
    std::uint32_t counted = peer().changes.load(std::memory_order_acquire);
    if (!hold_.peerTaken()) {
      // What the other side does before it is taken is not for this end to see later; and a
      // reader that reads on is not away when the other side comes. The count is taken before
      // the look at the owner, as the clock is before the count, so that a change that took
      // the cable while the host held this read up is still to come.
      seenChanges_ = counted;
      viewNs_.reset();
      lastReadNs_ = lookedAt;
      return statusFromPeerData(0);
    }
    return statusFromPeerData(peerPins(nowNs()));
  }

 private:
  LinkLayout& cable() const { return *static_cast<LinkLayout*>(segment_->base()); }
  LinkEndState& mine() const { return cable().ends[side_]; }
  LinkEndState& peer() const { return cable().ends[1 - side_]; }

  bool peerShows() const { return drivesPins(static_cast<std::uint8_t>(peer().data.load())); }

  // This end is this process's, from the start or again: it shows the data last written, and what
  // the other side did before is past.
  void join() {
    LinkEndState& me = mine();
    if (((me.data.load() ^ data_) & wiredData) != 0) noteChange(me, data_);
    me.data.store(data_);
    seenChanges_ = peer().changes.load();
    viewNs_.reset();
    ring(peer().doorbell);
  }

  static void noteChange(LinkEndState& end, std::uint8_t pins, bool ackRose = false) {
    std::uint32_t n = end.changes.load(std::memory_order_relaxed) + 1;
    auto marked = static_cast<std::uint8_t>((pins & wiredData) | (ackRose ? ackRoseMark : 0));
    end.history[n % historySize].store(pinChange(nowNs(), marked), std::memory_order_relaxed);
    end.changes.store(n, std::memory_order_release);
  }

  // The other side's pins as this end reads them now. A reader that was away since its last look
  // (it slept on the lines, or the host did not run it) while the pins changed goes on from shortly
  // before the first change it missed: it sees the changes one after another, each for at least
  // readsOfEachChange reads, on a clock of its own that runs with real time while it reads and moves
  // on by awayNs at most across an absence, and then the live pins again. So a poll that sleeps
  // misses no short phase, and two reads close together in the reader's own run see the same phase,
  // as on a PC that never leaves its loop.
  // lookedAt is taken before the count and now after it, so that a read the host held up between
  // the two makes the next one a read after an absence, which misses nothing made meanwhile.
  std::uint8_t peerPins(std::int64_t lookedAt) {
    LinkEndState& other = peer();
    std::uint32_t latest = other.changes.load(std::memory_order_acquire);
    std::int64_t now = nowNs();
    auto change = [&other](std::uint32_t n) { return other.history[n % historySize].load(std::memory_order_relaxed); };
    std::optional<std::int64_t> lastRead = std::exchange(lastReadNs_, lookedAt);
    if (viewNs_ && (latest - seenChanges_ >= historySize || now - *viewNs_ > lookBackNs)) viewNs_.reset();
    if (viewNs_) {
      *viewNs_ += std::min(now - *lastRead, awayNs);
      if (seenChanges_ != latest) {
        std::int64_t next = timeOf(change(seenChanges_ + 1));
        *viewNs_ = std::max(*viewNs_, std::min(now - mostBehindNs, next));
        if (readsOfView_ >= readsOfEachChange && next <= *viewNs_) {
          ++seenChanges_;
          readsOfView_ = 0;
        }
      }
    } else if (seenChanges_ != latest && lastRead && now - *lastRead > awayNs) {
      // A replay starts no further back than the history reaches, with the pins before its first change.
      std::uint32_t kept = std::min(latest - seenChanges_, historySize - 1);
      for (std::uint32_t n = latest - kept + 1; n != latest + 1 && !viewNs_; ++n) {
        std::int64_t pickUp = std::max(*lastRead, timeOf(change(n)) - awayNs);
        if (now - pickUp > lookBackNs) continue;
        seenChanges_ = n - 1;
        viewNs_ = pickUp;
        readsOfView_ = readsOfEachChange;
      }
    }
    // The last change is read twice too before the live pins, which may have moved on since.
    if (!viewNs_ || (seenChanges_ == latest && readsOfView_ >= readsOfEachChange)) {
      viewNs_.reset();
      // The pins of the counted change, not the pins as they stand by now: a change made since the
      // count was taken is the next read's to see, or to replay if the host held this one up.
      seenChanges_ = latest;
      return pinsOf(change(latest));
    }
    ++readsOfView_;
    return pinsOf(change(seenChanges_));
  }

  // Whether the other side's changes after told up to latest made a rising edge on ACK. Of a run
  // longer than the history keeps, the count of edges tells.
  bool ackRoseSince(std::uint32_t told, std::uint32_t latest) {
    LinkEndState& other = peer();
    std::uint32_t rises = other.ackRises.load();
    bool countMoved = std::exchange(seenRises_, rises) != rises;
    if (latest - told >= historySize) return countMoved;
    for (std::uint32_t n = told + 1; n != latest + 1; ++n)
      if (ackRoseAt(other.history[n % historySize].load(std::memory_order_relaxed))) return true;
    return false;
  }

  void watch() {
    LinkEndState& me = mine();
    while (!stopping_.load()) {
      std::uint32_t seen = me.doorbell.load(std::memory_order_acquire);
      std::uint32_t changes = peer().changes.load(std::memory_order_acquire);
      if (changes != ringsTold_) {
        // The edges come first, then the news of the pins that made them.
        if (ackRoseSince(ringsTold_, changes)) ack_.edge();
        ringsTold_ = changes;
        if (statusChanged_) statusChanged_();
        continue;
      }
      futexWait(me.doorbell, seen, 1s);
    }
  }

  std::unique_ptr<SharedSegment> segment_;
  int side_;
  EndHold hold_;
  std::uint8_t data_ = 0;  // as the program last wrote it
  std::uint32_t seenRises_ = 0;
  std::uint32_t ringsTold_ = 0;  // the other side's pin changes told to statusChanged
  std::uint32_t seenChanges_ = 0;
  std::optional<std::int64_t> viewNs_;  // the moment of the other side's pins this reader sees, when behind
  std::optional<std::int64_t> lastReadNs_;
  int readsOfView_ = 0;  // of the change seen while behind
  std::atomic<bool> stopping_{false};
  ports::AckWatch ack_;
  std::function<void()> statusChanged_;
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
