#include "bench/parallel_link_cable.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "cable_fixture.h"
#include "pc/outside_changes.h"
#include "pc/settings.h"
#include "ports/interrupt_controller.h"
#include "ports/parallel_port.h"
#include "ports/ports.h"

using namespace ports;

namespace {

constexpr std::uint16_t lpt1 = 0x378, lpt2 = 0x278;

struct LinkCable : CableFixture {
  void joinLpt1AndLpt2() {
    std::string setting = "cable:" + parallelCable;
    setenv("LABKIT_LPT1", setting.c_str(), 1);
    setenv("LABKIT_LPT2", setting.c_str(), 1);
    pc::readProgramSettings();
  }
};

// The input value as the cable tester reads it: the other side's data bits 0..4.
std::uint8_t inputValue(std::uint16_t base) {
  return static_cast<std::uint8_t>((readPort(base + lptReg::status) ^ 0x80) >> 3);
}

// The status once the reader has had time to see the last change: a reader held up by the host
// between two reads goes on from shortly before the change it missed.
std::uint8_t settledStatus(std::uint16_t base) {
  std::uint8_t status = readPort(base + lptReg::status);
  for (auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(200); std::chrono::steady_clock::now() < end;)
    status = readPort(base + lptReg::status);
  return status;
}

std::uint8_t settledInputValue(std::uint16_t base) { return static_cast<std::uint8_t>((settledStatus(base) ^ 0x80) >> 3); }

TEST_F(LinkCable, DataBitsZeroToFourArriveOnTheOtherSidesStatusLines) {
  joinLpt1AndLpt2();
  writePort(lpt2, 0);
  for (std::uint8_t bit : {1, 2, 4, 8, 16}) {
    writePort(lpt1, bit);
    EXPECT_EQ(settledInputValue(lpt2), bit);
  }
  writePort(lpt1, 0xE0);
  EXPECT_EQ(settledInputValue(lpt2), 0) << "data bits 5..7 are not wired";
  writePort(lpt2, 0x1F);
  EXPECT_EQ(settledInputValue(lpt1), 0x1F);
}

TEST_F(LinkCable, SendersDataBitFourReadsAsStatusBitSevenClear) {
  joinLpt1AndLpt2();
  readPort(lpt2 + lptReg::status);
  writePort(lpt1, 0x10 | 0x05);
  EXPECT_EQ(settledStatus(lpt2) & 0x80, 0);
  EXPECT_EQ((settledStatus(lpt2) >> 3) & 0x0F, 0x05);
  writePort(lpt1, 0x0A);
  EXPECT_EQ(settledStatus(lpt2) & 0x80, 0x80);
}

// A reader that comes late (it slept on the lines, or the host did not run it) still sees every
// phase the other side showed, in order, each as long as it lasted; then the live pins.
TEST_F(LinkCable, LateReaderSeesEveryChangeItMissedInOrder) {
  joinLpt1AndLpt2();
  writePort(lpt2, 0);  // the reader is there before the sender shows its lines
  writePort(lpt1, 0);
  EXPECT_EQ(inputValue(lpt2), 0);
  for (std::uint8_t phase : {0x11, 0x01, 0x12}) {
    writePort(lpt1, phase);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<std::uint8_t> seen{0};
  auto start = std::chrono::steady_clock::now();
  while (seen.size() < 4 && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    std::uint8_t input = inputValue(lpt2);
    if (seen.empty() || seen.back() != input) seen.push_back(input);
  }
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{0, 0x11, 0x01, 0x12}));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4)) << "each phase as long as it was";
}

// A sender that the host held up makes its next changes at once; a late reader still sees each of
// them for two reads, so that a poll for a phase and the read of its value see the same phase. So
// does the last of them, even when the sender moves on as soon as the reader has caught up.
TEST_F(LinkCable, LateReaderSeesChangesMadeAtOnceForTwoReadsEach) {
  joinLpt1AndLpt2();
  writePort(lpt2, 0);
  writePort(lpt1, 0);
  EXPECT_EQ(inputValue(lpt2), 0);
  for (std::uint8_t phase : {0x11, 0x01, 0x12}) writePort(lpt1, phase);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::vector<std::pair<std::uint8_t, int>> runs;
  auto start = std::chrono::steady_clock::now();
  while ((runs.empty() || runs.back().first != 0x02) && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    std::uint8_t input = inputValue(lpt2);
    if (runs.empty() || runs.back().first != input) {
      runs.emplace_back(input, 1);
      if (input == 0x12) writePort(lpt1, 0x02);
    } else {
      ++runs.back().second;
    }
  }
  std::vector<std::uint8_t> seen;
  for (const auto& run : runs) seen.push_back(run.first);
  ASSERT_EQ(seen, (std::vector<std::uint8_t>{0, 0x11, 0x01, 0x12, 0x02}));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_GE(runs[i].second, 2) << "phase " << i;
}

TEST_F(LinkCable, ChangesLongPastAreNotReplayed) {
  joinLpt1AndLpt2();
  writePort(lpt2, 0);  // the reader is there before the sender shows its lines
  writePort(lpt1, 0);
  EXPECT_EQ(inputValue(lpt2), 0);
  writePort(lpt1, 0x01);
  writePort(lpt1, 0x02);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(inputValue(lpt2), 0x02);
}

// A reader that the host runs a quarter of the time, while the other side changes its pins every
// half millisecond: it would fall further behind at every absence until it lost changes, but it
// keeps up and sees each of them, in order.
TEST_F(LinkCable, ReaderAwayAgainAndAgainSeesEveryChange) {
  joinLpt1AndLpt2();
  writePort(lpt2, 0);
  writePort(lpt1, 0);
  EXPECT_EQ(inputValue(lpt2), 0);
  constexpr int changes = 400;
  std::thread sender([] {
    for (int i = 1; i <= changes; ++i) {
      writePort(lpt1, static_cast<std::uint8_t>(i % 31 + 1));
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::vector<int> seen, sent;
  for (int i = 1; i <= changes; ++i) sent.push_back(i % 31 + 1);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (seen.size() < sent.size() && std::chrono::steady_clock::now() < giveUp) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1); std::chrono::steady_clock::now() < end;) {
      int input = inputValue(lpt2);
      if (input != (seen.empty() ? 0 : seen.back())) seen.push_back(input);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  sender.join();
  EXPECT_EQ(seen, sent);
}

// The other end, with no program at it or one that has set nothing yet, is a switched-on PC: its
// data pins are low, so the inputs read 0 and BUSY reads set.
TEST_F(LinkCable, FreeOtherEndReadsAsASwitchedOnPc) {
  setenv("LABKIT_LPT1", ("cable:" + parallelCable).c_str(), 1);
  pc::readProgramSettings();
  EXPECT_EQ(readPort(lpt1 + lptReg::status), 0x87) << "nobody at the other end";
  auto other = bench::openLinkCableEnd(parallelCable);
  ASSERT_TRUE(other) << other.error;
  EXPECT_EQ(settledStatus(lpt1), 0x87) << "a program there that has written nothing";
  other.line->writeData(0x03);
  EXPECT_EQ(settledInputValue(lpt1), 0x03);
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As the box search does on a port: an address, a strobe, a data byte, a status read; finding no
// box, it gives the port's cable end back.
void probeForTheBox(std::uint16_t base, int portNumber) {
  for (std::uint8_t data : {0x43, 0x92, 0x42}) {
    writePort(base, data);
    writePort(base + lptReg::control, lptControl::strobe);
    writePort(base + lptReg::control, 0);
  }
  readPort(base + lptReg::status);
  releaseParallelCable(portNumber);
}

// A receiver that only listens: it sees the sender's pattern and keeps seeing it for a while.
bool listenerKeepsSeeing(const std::string& cable, std::uint8_t expected, int readyFd) {
  auto end = bench::openLinkCableEnd(cable);
  if (!end) return false;
  auto sees = [&] { return end.line->readStatus() == bench::statusFromPeerData(expected); };
  if (!eventually(sees)) return false;
  if (readyFd >= 0 && write(readyFd, "r", 1) != 1) return false;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
       std::chrono::steady_clock::now() < until;)
    if (!sees()) return false;
  return true;
}

// The search leaves every end as it found it: whether it comes before a pair, to a program that
// waits alone or to a pair that talks, the pair is the two programs that talk to each other.
TEST_F(LinkCable, TheBoxSearchLeavesEveryEndAsItWas) {
  enum class Probe { BeforeThePair, ToAListenerAlone, WhileThePairTalks };
  for (Probe when : {Probe::BeforeThePair, Probe::ToAListenerAlone, Probe::WhileThePairTalks}) {
    SCOPED_TRACE(static_cast<int>(when));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ChildGate listenerGate, senderGate;
    pid_t listener = listenerGate.start([&] { return listenerKeepsSeeing(parallelCable, 0x0A, ready[1]); });
    pid_t sender = senderGate.start([&] {
      auto end = bench::openLinkCableEnd(parallelCable);
      if (end) end.line->writeData(0x0A);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      return bool(end);
    });
    setenv("LABKIT_LPT2", ("cable:" + parallelCable).c_str(), 1);
    pc::readProgramSettings();
    if (when == Probe::BeforeThePair) probeForTheBox(lpt2, 2);
    listenerGate.open(1);
    if (when == Probe::ToAListenerAlone) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      probeForTheBox(lpt2, 2);
    }
    senderGate.open(1);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    if (when == Probe::WhileThePairTalks) probeForTheBox(lpt2, 2);
    EXPECT_EQ(exitCodeOf(listener), 0);
    EXPECT_EQ(exitCodeOf(sender), 0);
    shutdownPorts();
    close(ready[0]);
    close(ready[1]);
  }
}

std::atomic<int> acks{0};
void ackRoutine() {
  acks.fetch_add(1);
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

TEST_F(LinkCable, RisingAckInterruptsWhileEnabled) {
  joinLpt1AndLpt2();
  acks = 0;
  setInterruptVector(vectorOfIrq(5), ackRoutine);
  writePort(pic::masterMask, readPort(pic::masterMask) & ~0x20);
  writePort(lpt2, 0);
  // The receiving end tells of the pin changes after it has dealt with the edge they made.
  std::uint64_t told = pc::outsideChanges();
  writePort(lpt1, 0x08);
  writePort(lpt1, 0x00);
  ASSERT_TRUE(eventually([told] { return pc::outsideChanges() > told; }));
  EXPECT_EQ(acks.load(), 0) << "the port's interrupt is not enabled";

  writePort(lpt2 + lptReg::control, lptControl::irqEnable);
  writePort(lpt1, 0x08);
  EXPECT_TRUE(eventually([] { return acks.load() == 1; }));
  told = pc::outsideChanges();
  writePort(lpt1, 0x00);
  ASSERT_TRUE(eventually([told] { return pc::outsideChanges() > told; }));
  EXPECT_EQ(acks.load(), 1) << "falling edge";
}

}  // namespace
