/*
 * Drives the emulated PC from the program's side: reads and writes at port addresses reach fake
 * lines and the interrupt controller, which runs the routines installed on vectors. Port state
 * belongs to the whole process, so the fixture starts each test with the listed ports set to
 * "none" and ends it with shutdownPorts(). A test that wants a port attaches a fake line, or
 * changes the environment and rereads the settings before its first port call. Two tests fork a
 * child, because they look at a program's start or its exit.
 */
#include "ports/port_space.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "fake_lines.h"
#include "pc/program.h"
#include "pc/settings.h"
#include "ports/interrupt_controller.h"
#include "ports/parallel_port.h"
#include "ports/ports.h"
#include "ports/uart.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t com1 = 0x3F8;

// Atomic because a routine may run on another thread than the test that polls these.
std::atomic<int> handled{0};
std::atomic<std::uint8_t> statusSeen{0};

// The shape of an interrupt routine for modem-status changes on COM1.
void modemStatusRoutine() {
  // The status is stored before the count rises, so a test that has seen the count also sees the
  // status that goes with it. Reading the register also clears its delta bits.
  statusSeen.store(readPort(com1 + uartReg::modemStatus));
  handled.fetch_add(1);
  // Without this end of interrupt IRQ4 would stay in service and the next modem change would not
  // be delivered.
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

void otherRoutine() {}

struct PortSpaceFixture : ::testing::Test {
  void SetUp() override {
    handled = 0;
    // Overwrites whatever the developer's own environment holds, so that no real device is opened.
    // The settings are read again afterwards, as a changed variable has no effect until then.
    for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1",
                             "LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
      setenv(name, "none", 1);
    pc::readProgramSettings();
  }
  // Runs before the fixture's wire is destroyed, to which an attached FakeSerialLine still refers.
  void TearDown() override { shutdownPorts(); }

  FakeSerialWire wire;
};

bool waitFor(const std::atomic<int>& counter, int n) {
  for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(100us))
    if (counter.load() >= n) return true;
  return false;
}

TEST_F(PortSpaceFixture, AddressesWithoutADeviceReadAllOnes) {
  for (std::uint16_t address : {0x3F8, 0x2FE, 0x378, 0x27A, 0x300, 0x3BF, 0x37B})
    EXPECT_EQ(readPort(address), 0xFF) << std::hex << address;
  EXPECT_EQ(biosComBase(1), 0);
  EXPECT_EQ(biosLptBase(1), 0);
}

TEST_F(PortSpaceFixture, KeyboardControllerStatusAnswersAt0x64) {
  EXPECT_EQ(readPort(0x64) & 0x04, 0x04);
}

TEST_F(PortSpaceFixture, ModemChangeRunsTheRoutineOnItsVectorOnceUnmasked) {
  attachSerialLine(1, std::make_unique<FakeSerialLine>(wire));
  EXPECT_EQ(biosComBase(1), 0x3F8);
  InterruptHandler saved = getInterruptVector(0x0C);

  // Interrupts stay off during the set-up, so that none can arrive before its routine is on the
  // vector.
  disableInterrupts();
  // Bit 4 masks IRQ4, whose vector is 0x08 + 4 = 0x0C.
  writePort(pic::masterMask, readPort(pic::masterMask) | 0x10);
  writePort(com1 + uartReg::interruptEnable, ier::modemStatus);
  // On a PC the UART's interrupt reaches the controller only while OUT2 is set.
  writePort(com1 + uartReg::modemControl, mcr::out2);
  setInterruptVector(0x0C, modemStatusRoutine);
  enableInterrupts();

  // A line's news is served before it returns, so nothing needs waiting for.
  wire.setInputs({.dsr = true});
  EXPECT_EQ(handled.load(), 0);

  // The change made under the mask is still pending, so clearing the bit is enough to run the
  // routine.
  writePort(pic::masterMask, readPort(pic::masterMask) & ~0x10);
  ASSERT_TRUE(waitFor(handled, 1));
  EXPECT_EQ(statusSeen.load(), msr::dsr | msr::deltaDsr);

  // setInputs replaces the whole struct, so DSR is named again to keep it high. It has not moved
  // since the routine last read the status, hence only the CTS delta below.
  wire.setInputs({.cts = true, .dsr = true});
  ASSERT_TRUE(waitFor(handled, 2));
  EXPECT_EQ(statusSeen.load(), msr::cts | msr::dsr | msr::deltaCts);
  EXPECT_EQ(saved, nullptr);
}

TEST_F(PortSpaceFixture, ShutdownPutsBackEveryVectorTaken) {
  setInterruptVector(0x0C, modemStatusRoutine);
  // Taking the vector twice shows that shutdown returns to what was there before the first call,
  // not to modemStatusRoutine.
  setInterruptVector(0x0C, otherRoutine);
  setInterruptVector(0x0F, otherRoutine);
  shutdownPorts();
  EXPECT_EQ(getInterruptVector(0x0C), nullptr);
  EXPECT_EQ(getInterruptVector(0x0F), nullptr);
}

// The line learns what became of each edge: ignored without the port's enable, held while IRQ7 is
// masked (as the BIOS leaves it) and served once it is not.
TEST_F(PortSpaceFixture, ParallelAckInterruptArrivesOnIrqSeven) {
  FakeParallelWire lpt;
  attachParallelLine(1, std::make_unique<FakeParallelLine>(lpt));
  // Static so that the routine's lambda can reach it without a capture.
  static std::atomic<int> acks{0};
  acks = 0;
  setInterruptVector(0x0F, [] {
    acks.fetch_add(1);
    writePort(pic::masterCommand, pic::nonSpecificEoi);
  });
  EXPECT_EQ(lpt.ack.edge(), AckOutcome::Ignored);
  writePort(0x37A, lptControl::irqEnable);
  EXPECT_EQ(lpt.ack.edge(), AckOutcome::Held);
  EXPECT_TRUE(lpt.ack.held());
  EXPECT_EQ(acks.load(), 0);

  writePort(pic::masterMask, readPort(pic::masterMask) & ~0x80);
  EXPECT_TRUE(waitFor(acks, 1));
  // The routine counts before it ends the interrupt, so the count can be seen while the routine is
  // still running; the end of the hold needs a wait of its own.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (lpt.ack.held() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  EXPECT_FALSE(lpt.ack.held()) << "its routine has ended";
  // With IRQ7 unmasked the edge is served before edge() returns, so the second count is read
  // without waiting.
  EXPECT_EQ(lpt.ack.edge(), AckOutcome::Served);
  EXPECT_EQ(acks.load(), 2);
  EXPECT_EQ(biosLptBase(1), 0x378);
}

// LPT2 (0x278) answers on its three registers only: 0x27C and up belong to port 4.
TEST_F(PortSpaceFixture, PortFourAt0x27CIsReachedBesideLpt2) {
  FakeParallelWire lpt2, lpt4;
  // Each port has a different pin high, so the value read tells which one answered. The mask 0x78
  // keeps bits 3 to 6 and drops the inverted BUSY in bit 7.
  lpt2.statusPins = 0x08;
  lpt4.statusPins = 0x10;
  attachParallelLine(4, std::make_unique<FakeParallelLine>(lpt4));
  EXPECT_EQ(readPort(0x27D) & 0x78, 0x10) << "with LPT2 left out";
  attachParallelLine(2, std::make_unique<FakeParallelLine>(lpt2));
  EXPECT_EQ(readPort(0x279) & 0x78, 0x08);
  EXPECT_EQ(readPort(0x27D) & 0x78, 0x10);
  EXPECT_EQ(readPort(0x27B), 0xFF);
  writePort(0x27C, 0x5A);
  EXPECT_EQ(lpt4.data, 0x5A);
  EXPECT_NE(lpt2.data, 0x5A);
}

TEST_F(PortSpaceFixture, BadSettingNamesItselfAndLeavesThePortOut) {
  setenv("LABKIT_COM3", "/nonexistent/ttyQ9", 1);
  setenv("LABKIT_LPT2", "printer", 1);
  pc::readProgramSettings();
  ::testing::internal::CaptureStderr();
  // This first port call sets up every configured port, which is why the complaint about LPT2 is
  // captured here too.
  EXPECT_EQ(biosComBase(3), 0);
  std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("LABKIT_COM3=/nonexistent/ttyQ9: cannot open /nonexistent/ttyQ9: No such file or "
                          "directory; COM3 is left out."),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("LABKIT_LPT2=printer: expected a device path"), std::string::npos) << messages;
  EXPECT_EQ(biosLptBase(2), 0);
  EXPECT_EQ(readPort(0x3E8 + uartReg::lineStatus), 0xFF);
}

TEST_F(PortSpaceFixture, PseudoTerminalLinkIsThereBeforeThePortIsFirstUsed) {
  std::string link = ::testing::TempDir() + "labkit-com2-" + std::to_string(getpid());
  setenv("LABKIT_COM2", ("pty:" + link).c_str(), 1);
  pc::readProgramSettings();
  EXPECT_EQ(biosComBase(2), 0x2F8);
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it to the terminal.
  EXPECT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(PortSpaceFixture, ProgramFindsItsPortsSetUpBeforeItTouchesOne) {
  std::string link = ::testing::TempDir() + "labkit-start-com2-" + std::to_string(getpid());
  pid_t child = fork();
  if (child == 0) {
    setenv("LABKIT_COM2", ("pty:" + link).c_str(), 1);
    setenv("LABKIT_SCREEN", "headless", 1);
    unsetenv("LABKIT_KEYS");
    unsetenv("LABKIT_DUMP");
    char name[] = "program";
    char* argv[] = {name, nullptr};
    // The lambda is the program's body and touches no port, so a link it finds was made by
    // runProgram. Its result becomes the child's exit code, 0 when the link is there.
    std::exit(pc::runProgram(pc::ScreenKind::Text, 1, argv, [&] {
      struct stat st {};
      return lstat(link.c_str(), &st) == 0 ? 0 : 1;
    }));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no link to the pseudo-terminal at the start";
}

struct SilentPresenter : pc::Presenter {
  void show(const pc::VideoAdapter&) override {}
  void gather(pc::InputWait, int) override {}
  void beep(int, int) override {}
  void bell() override {}
  void close() override {}
};

TEST_F(PortSpaceFixture, MessageWaitsForTheEndWhileAPresenterHoldsTheScreen) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDERR_FILENO);
    // The presenter does nothing; that one is set is what holds messages back.
    pc::setPresenter(std::make_unique<SilentPresenter>());
    setenv("LABKIT_COM3", "/nonexistent/ttyQ9", 1);
    pc::readProgramSettings();
    biosComBase(3);
    std::fputs("screen closed\n", stderr);
    // A normal exit is needed, since the held message is written during it, after the marker line
    // above.
    std::exit(0);
  }
  // While the parent kept its own write end open, the read loop below would never see the end of
  // the pipe.
  close(out[1]);
  std::string written;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(written,
            "screen closed\nLABKIT_COM3=/nonexistent/ttyQ9: cannot open /nonexistent/ttyQ9: No such file or "
            "directory; COM3 is left out.\n");
}

TEST_F(PortSpaceFixture, FileThatIsNoSerialPortIsReportedAsSuch) {
  std::string path = ::testing::TempDir() + "not-a-tty-" + std::to_string(getpid());
  // The file exists and can be opened, so the complaint must be about its kind and not about a
  // missing path.
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  fclose(file);
  setenv("LABKIT_COM2", path.c_str(), 1);
  pc::readProgramSettings();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(biosComBase(2), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(path + " is not a serial port"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
