#include "ports/interrupt_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
  void deliverFromADeviceThread() { std::thread([this] { pic.deliverHere(); }).join(); }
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
  pic.setLine(irq4, true);
  std::this_thread::sleep_for(30ms);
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

}  // namespace
