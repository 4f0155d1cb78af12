#include "bench/null_modem_cable.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "bench/cable_end.h"
#include "bench/futex.h"
#include "pc/peer_holds.h"
#include "pc/realtime_priority.h"
#include "bench/shared_segment.h"

namespace bench {
namespace {

using ports::Clock;
using namespace std::chrono_literals;

constexpr std::uint32_t layoutVersion = 3;
constexpr std::uint32_t queueSize = 4096;
constexpr std::uint32_t changeSlots = 4096;  // line changes kept for a far end that has not looked yet
constexpr auto lookAgain = 100ms;  // how soon a vanished partner shows as dropped lines
// The cable's own delay: how far one end's clock may run past a line change of its own that the far
// end has not looked at yet. A far end that has not looked for holdLimit counts as stopped.
constexpr std::chrono::nanoseconds lookAhead = 10us;
constexpr auto holdLimit = 200ms;

constexpr std::uint32_t dtrBit = 1, rtsBit = 2;

std::int64_t nowNs() { return Clock::now().time_since_epoch().count(); }
Clock::time_point timeAt(std::int64_t ns) { return Clock::time_point(Clock::duration(ns)); }

// Characters on their way to one end, in flight or waiting to be taken.
struct WireChar {
  std::uint8_t value;
  bool isBreak;
  std::uint32_t format;              // the sender's, so that a receiver set differently sees garbage
  std::atomic<std::int64_t> arrives;  // 0: untimed, whenever the receiver has room
};

struct CharQueue {
  std::atomic<std::uint32_t> head;  // written by the sender
  std::atomic<std::uint32_t> tail;  // written by the receiver
  std::atomic<std::uint32_t> lost;  // the queue was full: the next character comes with an overrun
  WireChar chars[queueSize];
};

struct EndState {
  std::atomic<std::uint32_t> owner;
  std::atomic<std::uint32_t> outputs;
  // Every change of the outputs in order: change k left them as changedTo[k % changeSlots], at
  // changedAt[k % changeSlots] (steady clock nanoseconds).
  std::atomic<std::uint32_t> changes;
  std::atomic<std::uint32_t> changedTo[changeSlots];
  std::atomic<std::int64_t> changedAt[changeSlots];
  std::atomic<std::uint32_t> looked;  // of the far end's changes, those this end's program has had
  std::atomic<std::uint32_t> doorbell;  // rung whenever something this end should look at changes
  std::atomic<std::int64_t> wireFree;   // when this end's last character has left
  CharQueue incoming;
};

struct CableLayout {
  std::atomic<std::uint32_t> version;
  EndState ends[2];
};

std::uint32_t packFormat(const ports::SerialFormat& f) {
  return static_cast<std::uint32_t>(f.baud) | static_cast<std::uint32_t>(f.dataBits - 5) << 20 |
         static_cast<std::uint32_t>(f.stopBits - 1) << 22 | static_cast<std::uint32_t>(f.parity) << 23;
}

class NullModemEnd final : public ports::SerialLine {
 public:
  NullModemEnd(std::unique_ptr<SharedSegment> segment, int side, bool timed, std::string name, EndRefused refused)
      : segment_(std::move(segment)),
        side_(side),
        timed_(timed),
        hold_(mine().owner, peer().owner, std::move(name), std::move(refused), [this] { join(); }) {
    join();
    holdId_ = pc::addPeerHold([this](Clock::time_point waitEnd) { return holdBehind(waitEnd); });
  }

  ~NullModemEnd() override {
    pc::removePeerHold(holdId_);
    stopping_.store(true);
    ring(mine().doorbell);
    if (watcher_.joinable()) watcher_.join();
    setOutputs({});
    hold_.release();
    ring(peer().doorbell);
  }

  void startWatching(std::function<void()> notify) override {
    notify_ = std::move(notify);
    watcher_ = std::thread([this] { watch(); });
  }

  void setFormat(const ports::SerialFormat& format) override {
    format_ = format;
    packedFormat_ = packFormat(format);
  }

  void setBreak(bool on) override {
    if (on) push(0, true);
  }

  Clock::time_point send(std::uint8_t byte) override { return push(byte, false); }

  bool pacesCharacters() const override { return timed_; }

  // A timed character is the receiver's once it has arrived and a character time has gone by, in
  // the receiver's own time, since it took the last: a receiver that the host ran late takes those
  // that waited meanwhile at the line's speed from the moment it looks again, and loses none.
  std::optional<ports::ReceivedByte> receive(bool receiverFull) override {
    if (!hold_.stillMine() || receiverFull) return std::nullopt;
    CharQueue& q = mine().incoming;
    std::uint32_t tail = q.tail.load(std::memory_order_relaxed);
    if (tail == q.head.load(std::memory_order_acquire)) return std::nullopt;
    WireChar& c = q.chars[tail % queueSize];
    std::int64_t arrives = c.arrives.load(std::memory_order_relaxed);
    std::int64_t now = nowNs();
    if (arrives != 0) {
      std::int64_t due = std::max(arrives, nextTake_.load());
      if (due > now) return std::nullopt;
      // A look up to a character time late keeps the line's schedule; a later one starts it afresh.
      std::int64_t charNs = ports::characterTime(format_).count();
      nextTake_.store((now - due <= charNs ? due : now) + charNs);
    }
    ports::ReceivedByte got{c.value, {}};
    got.errors.breakReceived = c.isBreak;
    got.errors.framing = c.isBreak || c.format != packedFormat_;
    got.errors.overrun = q.lost.exchange(0) != 0;
    q.tail.store(tail + 1, std::memory_order_release);
    return got;
  }

  void setOutputs(ports::ModemOutputs outputs) override {
    std::uint32_t now = (outputs.dtr ? dtrBit : 0) | (outputs.rts ? rtsBit : 0);
    wanted_ = now;
    if (!hold_.stillMine()) return;
    if (now == mine().outputs.load()) return;
    // Taken first, so that the change is one the far end sees.
    hold_.show(now != 0, peer().outputs.load() != 0);
    recordChange(now);
    ring(peer().doorbell);
  }

  ports::ModemInputs inputs() override { return takeChanges(changeSlots); }
  ports::ModemInputs nextInputs() override { return takeChanges(1); }

 private:
  CableLayout& cable() const { return *static_cast<CableLayout*>(segment_->base()); }
  EndState& mine() const { return cable().ends[side_]; }
  EndState& peer() const { return cable().ends[1 - side_]; }

  // This end is this process's, from the start or again: it shows the lines last set, and what
  // was sent to it before is past.
  void join() {
    EndState& me = mine();
    if (me.outputs.load() != wanted_) recordChange(wanted_);
    me.incoming.tail.store(me.incoming.head.load());
    me.incoming.lost.store(0);
    me.wireFree.store(0);
    seenChanges_ = peer().changes.load();
    takenLines_ = peer().outputs.load();
    publishLooked(seenChanges_);
    ring(peer().doorbell);
  }

  // The entry is written before the count that shows it.
  void recordChange(std::uint32_t lines) {
    EndState& me = mine();
    std::uint32_t k = me.changes.load();
    me.changedTo[k % changeSlots].store(lines);
    me.changedAt[k % changeSlots].store(nowNs());
    me.changes.store(k + 1);
    me.outputs.store(lines);
  }

  // Replays up to most of the far end's changes not yet taken: the lines as the last of them left
  // them, and which lines changed on the way. With none waiting, the lines as last taken. A change
  // that leaves the lines as taken (the far end telling that it came) is passed over, not counted:
  // a look that takes one change at a time must not spend itself on it and leave a real one behind.
  // An end not yet taken shows nobody there: lines off.
  ports::ModemInputs takeChanges(std::uint32_t most) {
    if (!hold_.stillMine()) return {};
    // A program has come to the other end since the lines went on: for it they go on now, and
    // the far end's lines as they are are news to this one.
    EndState& other = peer();
    bool peerWasTaken = hold_.peerTaken();
    bool joined = hold_.show(mine().outputs.load() != 0, other.outputs.load() != 0);
    if (joined) {
      recordChange(mine().outputs.load());
      ring(other.doorbell);
    }
    std::uint32_t count = other.changes.load();
    if (!hold_.peerTaken()) {
      seenChanges_ = count;
      takenLines_ = 0;
      return {};
    }
    std::uint32_t flipped = 0;
    if (joined && !peerWasTaken) {
      seenChanges_ = count;
      flipped = takenLines_ ^ other.outputs.load();
      takenLines_ = other.outputs.load();
    }
    for (; seenChanges_ != count && most > 0; ++seenChanges_) {
      std::uint32_t lines = other.changedTo[seenChanges_ % changeSlots].load();
      if (other.changes.load() - seenChanges_ > changeSlots) {
        // Overwritten before it was read: too far behind to replay, so the lines as they are now.
        seenChanges_ = other.changes.load();
        lines = other.outputs.load();
        flipped |= dtrBit | rtsBit;
        takenLines_ = lines;
        break;
      }
      std::uint32_t changed = takenLines_ ^ lines;
      if (changed != 0) --most;
      flipped |= changed;
      takenLines_ = lines;
    }
    ports::ModemInputs in;
    in.dsr = takenLines_ & dtrBit;
    in.cts = takenLines_ & rtsBit;
    in.dsrChanged = flipped & dtrBit;
    in.ctsChanged = flipped & rtsBit;
    return in;
  }

  Clock::time_point push(std::uint8_t byte, bool isBreak) {
    if (!hold_.stillMine()) return Clock::now();
    EndState& me = mine();
    std::int64_t leaves = nowNs();
    if (timed_) {
      leaves = std::max(leaves, me.wireFree.load()) + ports::characterTime(format_).count();
      me.wireFree.store(leaves);
      // The UART holds two characters at most: the one in its shift register and the one waiting.
      earlierSent_.store(lastSent_.load());
      lastSent_.store(leaves);
      ring(me.doorbell);
    }
    hold_.show(true);
    if (hold_.taken() && hold_.peerInUse()) {
      CharQueue& q = peer().incoming;
      std::uint32_t head = q.head.load(std::memory_order_relaxed);
      if (head - q.tail.load(std::memory_order_acquire) >= queueSize) {
        q.lost.store(1);
      } else {
        WireChar& c = q.chars[head % queueSize];
        c.value = byte;
        c.isBreak = isBreak;
        c.format = packedFormat_;
        c.arrives.store(timed_ ? leaves : 0, std::memory_order_relaxed);
        q.head.store(head + 1, std::memory_order_release);
      }
      ring(peer().doorbell);
    }
    return timeAt(leaves);
  }

  // The next moment something is due without anyone ringing: a timed character arriving here, or
  // one of our own characters leaving the wire.
  std::int64_t nextDue(std::int64_t now) const {
    std::int64_t due = now + std::chrono::nanoseconds(lookAgain).count();
    CharQueue& q = mine().incoming;
    std::uint32_t tail = q.tail.load(std::memory_order_acquire);
    if (tail != q.head.load(std::memory_order_acquire)) {
      std::int64_t arrives = q.chars[tail % queueSize].arrives.load(std::memory_order_relaxed);
      if (arrives != 0) arrives = std::max(arrives, nextTake_.load());
      if (arrives > now) due = std::min(due, arrives);
    }
    for (std::int64_t sent : {earlierSent_.load(), lastSent_.load()})
      if (sent > now) due = std::min(due, sent);
    return due;
  }

  // The doorbell is read before each look, so that a ring during the look wakes the next wait.
  // Once the look is over (its interrupt routine has run), the far end's changes made before it
  // count as had by the program, whether it took them or not.
  void watch() {
    pc::takeRealtimePriority();
    EndState& me = mine();
    std::uint32_t seen = me.doorbell.load(std::memory_order_acquire);
    while (!stopping_.load()) {
      std::int64_t now = nowNs();
      futexWait(me.doorbell, seen, std::chrono::nanoseconds(nextDue(now) - now));
      if (stopping_.load()) break;
      seen = me.doorbell.load(std::memory_order_acquire);
      std::uint32_t made = peer().changes.load();
      notify_();
      publishLooked(made);
    }
  }

  void publishLooked(std::uint32_t changes) {
    mine().looked.store(changes);
    futexWakeAll(mine().looked);
  }

  // Holds a wait of this end's program that ends at waitEnd while the far end has not had a change
  // of this end that is more than the look-ahead older, and is alive to have it.
  bool holdBehind(Clock::time_point waitEnd) {
    EndState& me = mine();
    EndState& other = peer();
    std::int64_t end = waitEnd.time_since_epoch().count();
    std::int64_t giveUp = nowNs() + std::chrono::nanoseconds(holdLimit).count();
    for (bool held = false;; held = true) {
      std::uint32_t looked = other.looked.load();
      if (looked == me.changes.load()) return held;
      if (end <= me.changedAt[looked % changeSlots].load() + lookAhead.count()) return held;
      std::int64_t now = nowNs();
      if (now >= giveUp || !holdCheck_.inUse(other.owner.load())) return held;
      futexWait(other.looked, looked, std::chrono::nanoseconds(giveUp - now));
    }
  }

  std::unique_ptr<SharedSegment> segment_;
  int side_;
  bool timed_;
  EndHold hold_;
  std::uint32_t wanted_ = 0;  // the outputs as the program last set them
  ports::SerialFormat format_;
  std::uint32_t packedFormat_ = packFormat(ports::SerialFormat{});
  std::uint32_t seenChanges_ = 0;  // of the far end's changes, those taken so far
  std::uint32_t takenLines_ = 0;   // the far end's outputs as the last change taken left them
  std::atomic<std::int64_t> nextTake_{0};  // the earliest the receiver takes its next timed character
  std::atomic<std::int64_t> earlierSent_{0};
  std::atomic<std::int64_t> lastSent_{0};
  std::atomic<bool> stopping_{false};
  OwnerCheck holdCheck_;  // the program's thread's own, outside the bus
  int holdId_ = 0;
  std::function<void()> notify_;
  std::thread watcher_;
};

}  // namespace

ports::OpenResult<ports::SerialLine> openNullModemEnd(const std::string& name, bool timed, EndRefused refused) {
  using Result = ports::OpenResult<ports::SerialLine>;
  SegmentResult opened = openCableSegment("serial", name, sizeof(CableLayout), layoutVersion);
  if (!opened.segment) return Result::failure(opened.error);
  auto& layout = *static_cast<CableLayout*>(opened.segment->base());
  int side = attachEnd(layout.ends[0].owner, layout.ends[1].owner);
  if (side < 0) return Result::failure(cableHolders(name, layout.ends[0].owner.load(), layout.ends[1].owner.load()));
  return {std::make_unique<NullModemEnd>(std::move(opened.segment), side, timed, name, std::move(refused)), {}};
}

std::string nullModemCableRefusal(const std::string& name) {
  SegmentResult opened = openCableSegment("serial", name, sizeof(CableLayout), layoutVersion);
  if (!opened.segment) return opened.error;
  auto& layout = *static_cast<CableLayout*>(opened.segment->base());
  return cableRefusal(name, layout.ends[0].owner.load(), layout.ends[1].owner.load());
}

std::optional<LastLineChanges> lastLineChanges(const std::string& name) {
  SegmentResult opened = openCableSegment("serial", name, sizeof(CableLayout), layoutVersion);
  if (!opened.segment) return std::nullopt;
  auto& layout = *static_cast<CableLayout*>(opened.segment->base());
  auto lastChange = [](const EndState& end) {
    return timeAt(end.changedAt[(end.changes.load() - 1) % changeSlots].load());
  };
  for (int side = 0; side < 2; ++side)
    if ((layout.ends[side].owner.load() & ~takenBit) == static_cast<std::uint32_t>(getpid()))
      return LastLineChanges{lastChange(layout.ends[side]), lastChange(layout.ends[1 - side])};
  return std::nullopt;
}

}  // namespace bench
