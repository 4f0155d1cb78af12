#include "ports/interrupt_controller.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

using namespace ports;
using namespace std::chrono_literals;

namespace {

std::atomic<int> calls{0};
std::atomic<bool> inside{false};
InterruptController* controller = nullptr;

void countCall() { calls.fetch_add(1); }
void countAndEndInterrupt() {
  calls.fetch_add(1);
  controller->writeCommand(0, pic::nonSpecificEoi);
}
void slowHandler() {
  inside.store(true);
  std::this_thread::sleep_for(50ms);
  calls.fetch_add(1);
  inside.store(false);
  controller->writeCommand(0, pic::nonSpecificEoi);
}

bool waitForCalls(int n) {
  for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;)
    if (calls.load() >= n) return true;
  return false;
}

struct InterruptFixture : ::testing::Test {
  InterruptController pic;
  void SetUp() override {
    calls = 0;
    controller = &pic;
  }
  // Serves what is due, as a device thread does after raising a line: on return every raised
  // line that may be delivered has been, so "nothing came" needs no waiting and no fast machine.
  void deliverFromADeviceThread() {
    std::thread([this] { pic.deliverHere([] {}); }).join();
  }
};

constexpr int irq4 = 4;
constexpr std::uint8_t irq4Bit = 1 << irq4;

TEST_F(InterruptFixture, MaskedLineDeliversNothingUntilUnmasked) {
  pic.setVector(vectorOfIrq(irq4), countAndEndInterrupt);
  ASSERT_TRUE(pic.readMask(0) & irq4Bit);
  pic.setLine(irq4, true);
  deliverFromADeviceThread();
  EXPECT_EQ(calls.load(), 0);
  pic.writeMask(0, pic.readMask(0) & ~irq4Bit);
  EXPECT_TRUE(waitForCalls(1));
}

TEST_F(InterruptFixture, HandlerWaitsWhileInterruptsAreDisabled) {
  pic.setVector(vectorOfIrq(irq4), countAndEndInterrupt);
  pic.writeMask(0, 0);
  pic.disable();
  pic.pulse(irq4);
  // Served here, on the thread that disabled them, which does not wait for itself: on return
  // whatever might be delivered has been, however slow the machine.
  pic.deliverHere([] {});
  EXPECT_EQ(calls.load(), 0);
  pic.enable();
  EXPECT_TRUE(waitForCalls(1));
}

TEST_F(InterruptFixture, DisablingWaitsForTheRunningHandlerToFinish) {
  pic.setVector(vectorOfIrq(irq4), slowHandler);
  pic.writeMask(0, 0);
  pic.setLine(irq4, true);
  while (!inside.load()) std::this_thread::yield();
  pic.disable();
  EXPECT_FALSE(inside.load());
  EXPECT_EQ(calls.load(), 1);
  pic.enable();
}

TEST_F(InterruptFixture, LineInServiceWaitsForEndOfInterruptAndAStillHighLevelAsksAgain) {
  pic.setVector(vectorOfIrq(irq4), countCall);
  pic.writeMask(0, 0);
  pic.setLine(irq4, true);
  ASSERT_TRUE(waitForCalls(1));
  pic.setLine(irq4, false);
  pic.setLine(irq4, true);
  deliverFromADeviceThread();
  EXPECT_EQ(calls.load(), 1);
  pic.writeCommand(0, pic::readIsr);
  EXPECT_EQ(pic.readCommand(0), irq4Bit);
  pic.writeCommand(0, pic::nonSpecificEoi);
  EXPECT_TRUE(waitForCalls(2));
}

TEST_F(InterruptFixture, LevelThatDropsBeforeDeliveryIsForgottenButAPulseIsKept) {
  pic.setVector(vectorOfIrq(irq4), countAndEndInterrupt);
  pic.setVector(vectorOfIrq(7), countAndEndInterrupt);
  pic.setLine(irq4, true);
  pic.setLine(irq4, false);
  pic.pulse(7);
  pic.writeMask(0, 0);
  deliverFromADeviceThread();
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(InterruptFixture, SlaveLinesUseVectorsFrom0x70AndNeedTheCascade) {
  pic.setVector(0x70 + 2, countCall);
  pic.writeMask(1, 0);
  pic.writeMask(0, 0xFF);
  pic.setLine(10, true);
  deliverFromADeviceThread();
  EXPECT_EQ(calls.load(), 0);
  pic.writeMask(0, 0);
  EXPECT_TRUE(waitForCalls(1));
}

TEST_F(InterruptFixture, RestoreGivesBackTheVectorsAsFirstFound) {
  InterruptHandler found = pic.vector(0x0C);
  pic.setVector(0x0C, countCall);
  pic.setVector(0x0C, countAndEndInterrupt);
  pic.restoreVectors();
  EXPECT_EQ(pic.vector(0x0C), found);
}

// The threads of this process, by id.
std::set<int> threadIds() {
  std::set<int> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(std::stoi(entry.path().filename()));
  return ids;
}

// The one thread that a new controller starts.
struct ControllerThread {
  std::set<int> before = threadIds();
  InterruptController controller;
  int id = [this] {
    std::set<int> now = threadIds();
    for (int before_id : before) now.erase(before_id);
    return now.size() == 1 ? *now.begin() : -1;
  }();

  // Once it has gone to sleep and stays asleep.
  void settle() const {
    for (long last = -1; last != sleeps() || last < 1; std::this_thread::sleep_for(10ms)) last = sleeps();
  }

  // How often the thread has gone to sleep so far.
  long sleeps() const {
    std::ifstream status("/proc/self/task/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
  }
};

TEST(InterruptThread, EnablingInterruptsWithNothingDueLetsItSleep) {
  ControllerThread t;
  ASSERT_GT(t.id, 0);
  t.settle();
  long before = t.sleeps();
  // Spread out, as a main loop's are, so that each enable would find the thread asleep.
  for (int i = 0; i < 200; ++i) {
    t.controller.disable();
    t.controller.enable();
    std::this_thread::sleep_for(100us);
  }
  EXPECT_LT(t.sleeps() - before, 10) << "woken by a main loop's enable";
}

void lowerAndEndInterrupt() {
  calls.fetch_add(1);
  controller->setLine(irq4, false);
  controller->writeCommand(0, pic::nonSpecificEoi);
}

TEST(InterruptThread, LineThatADeviceThreadServesItselfLeavesItAsleep) {
  ControllerThread t;
  ASSERT_GT(t.id, 0);
  controller = &t.controller;
  calls = 0;
  t.controller.setVector(vectorOfIrq(irq4), lowerAndEndInterrupt);
  t.controller.writeMask(0, 0);
  t.settle();
  long before = t.sleeps();
  for (int i = 0; i < 50; ++i)
    std::thread([&] { t.controller.deliverHere([&] { t.controller.setLine(irq4, true); }); }).join();
  EXPECT_EQ(calls.load(), 50) << "each served before deliverHere returned";
  EXPECT_LT(t.sleeps() - before, 5);
}

// Whether this system lets a thread of this process take real-time priority at all.
bool realTimePermitted() {
  bool permitted = false;
  std::thread probe([&] {
    sched_param param{};
    param.sched_priority = 1;
    permitted = sched_setscheduler(0, SCHED_FIFO, &param) == 0;
  });
  probe.join();
  return permitted;
}

TEST(InterruptThread, RunsInRealTimeWhereTheSystemPermitsAndNormallyWhereNot) {
  ControllerThread t;
  ASSERT_GT(t.id, 0);
  if (!realTimePermitted()) {
    EXPECT_EQ(sched_getscheduler(t.id), SCHED_OTHER);
    return;
  }
  auto until = std::chrono::steady_clock::now() + 2s;
  while ((sched_getscheduler(t.id) & ~SCHED_RESET_ON_FORK) != SCHED_FIFO && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(sched_getscheduler(t.id) & ~SCHED_RESET_ON_FORK, SCHED_FIFO);
  sched_param param{};
  sched_getparam(t.id, &param);
  EXPECT_GE(param.sched_priority, 1);
  EXPECT_LE(param.sched_priority, 20) << "a modest priority";
}

}  // namespace

int policyOfThisThread() { return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK; }

// A program preempted between its cli and sti would keep a routine waiting as long as the host
// runs something else; while it has interrupts disabled it runs at the interrupt thread's priority.
TEST(InterruptThread, TheThreadThatDisablesInterruptsRunsInRealTimeUntilItEnablesThem) {
  bool permitted = realTimePermitted();
  std::thread program([permitted] {
    InterruptController pic;
    int before = policyOfThisThread();
    pic.disable();
    pic.disable();
    EXPECT_EQ(policyOfThisThread(), permitted ? SCHED_FIFO : before);
    pic.enable();
    EXPECT_EQ(policyOfThisThread(), before) << "and back to its own at the enable";
    pic.enable();
    EXPECT_EQ(policyOfThisThread(), before);
  });
  program.join();
}
