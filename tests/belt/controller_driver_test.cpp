/*
 * Runs the belt driver on COM1 with a fake serial line in place of the cable. The tests play the
 * plant: they set modem inputs on the shared wire, and the modem status interrupt leads to the
 * handler, which counts the package and, in automatic sorting, sets the arm through DTR and RTS.
 * This may finish after plantSends returns, so counts and outputs are polled with a time limit.
 * The interrupt vector, ports and controller outlive a test, so each one installs the driver
 * afresh and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "belt/controller.h"
#include "pc/settings.h"
#include "ports/port_space.h"
#include "ports/ports.h"
#include "tests/ports/fake_lines.h"

namespace belt {
namespace {

// The driver on COM1 over a line that the test drives as the plant would.
class ControllerDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The set-up also writes COM2..COM4; absent ports keep the test off their default cables.
    for (const char* other : {"LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4"}) setenv(other, "none", 1);
    // Has to follow the setenv calls, or the settings would be read without the absent ports.
    pc::readProgramSettings();
    ports::attachSerialLine(1, std::make_unique<FakeSerialLine>(wire));
    saved = ports::getInterruptVector(com1::irqVector);
    ports::setInterruptVector(com1::irqVector, modemStatusInterrupt);
    controller().sortingMode = 'a';
    // A nonzero start value, so the first test can tell that installDriver clears the count.
    controller().smallCount = 77;
    installDriver();
  }

  // RemovalMasksTheLineAndDropsEveryOutput has already removed the driver by now, so removeDriver
  // must tolerate a second call.
  void TearDown() override {
    removeDriver();
    ports::setInterruptVector(com1::irqVector, saved);
    ports::shutdownPorts();
  }

  // The plant's DTR reaches our DSR, its RTS our CTS.
  void plantSends(bool dtr, bool rts) {
    ports::ModemInputs in;
    in.dsr = dtr;
    in.cts = rts;
    // Both lines are flagged as changed on every call, even when a level stays the same.
    in.dsrChanged = in.ctsChanged = true;
    wire.setInputs(in);
  }

  ports::ModemOutputs outputs() {
    std::lock_guard lock(wire.mutex);
    return wire.outputs;
  }

  // Tries for at least a second in 1 ms sleeps, then asks once more, so done must be harmless to
  // repeat.
  static bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  }

  FakeSerialWire wire;
  ports::InterruptHandler saved = nullptr;
};

TEST_F(ControllerDriverTest, InstallationEnablesOnlyTheModemStatusInterruptWithTheArmLinesLow) {
  EXPECT_EQ(ports::readPort(com1::interruptEnable), 0x08);
  // 0x08 is OUT2 alone: it lets the UART's interrupt through while DTR and RTS stay low.
  EXPECT_EQ(ports::readPort(com1::modemControl), 0x08);
  EXPECT_EQ(ports::readPort(0x21) & 0x10, 0) << "IRQ4 unmasked";
  EXPECT_EQ(outputs(), (ports::ModemOutputs{.dtr = false, .rts = false}));
  EXPECT_EQ(controller().smallCount.load(), 0);
}

TEST_F(ControllerDriverTest, PackagesMoveTheArmFromTheInterruptRoutine) {
  plantSends(true, true);
  ASSERT_TRUE(eventually([] { return controller().largeCount.load() == 1; }));
  EXPECT_TRUE(eventually([&] { return outputs() == ports::ModemOutputs{.dtr = false, .rts = true}; }));

  plantSends(false, false);  // the pulse's end: nothing changes
  plantSends(true, false);
  ASSERT_TRUE(eventually([] { return controller().smallCount.load() == 1; }));
  EXPECT_TRUE(eventually([&] { return outputs() == ports::ModemOutputs{.dtr = true, .rts = true}; }));
  EXPECT_EQ(controller().largeCount.load(), 1);

  // The arm still stands where the small package put it; automatic sorting would lower DTR for the
  // large one that follows.
  controller().sortingMode = 'm';
  plantSends(false, false);
  plantSends(true, true);
  ASSERT_TRUE(eventually([] { return controller().largeCount.load() == 2; }));
  EXPECT_EQ(outputs(), (ports::ModemOutputs{.dtr = true, .rts = true})) << "manual sorting leaves the arm";
}

TEST_F(ControllerDriverTest, RemovalMasksTheLineAndDropsEveryOutput) {
  plantSends(true, false);
  // Waits until DTR is really high, so that the final check sees removal drop it.
  ASSERT_TRUE(eventually([&] { return outputs().dtr; }));
  removeDriver();
  EXPECT_EQ(ports::readPort(com1::interruptEnable), 0);
  EXPECT_EQ(ports::readPort(com1::modemControl), 0);
  EXPECT_EQ(ports::readPort(0x21) & 0x10, 0x10);
  EXPECT_EQ(outputs(), ports::ModemOutputs{});
}

}  // namespace
}  // namespace belt
