/*
 * Joins emulated serial ports by a named cable and checks what each end sees of the other's lines,
 * characters and timing. Both ends may be COM1 and COM2 of this process, or one may belong to a
 * forked child that reports through its exit code or a pipe. Some tests work through port
 * registers and interrupt routines, others open a cable end directly and call its line object.
 * Where a test uses both children and its own ports, it forks first, because a fork beside running
 * threads can hang. Routines leave what they saw in atomics, which the tests poll with a time
 * limit.
 */
#include "bench/null_modem_cable.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <vector>

#include "cable_fixture.h"
#include "pc/settings.h"
#include "pc/clock.h"
#include "ports/interrupt_controller.h"
#include "ports/ports.h"
#include "ports/uart.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t com1 = 0x3F8, com2 = 0x2F8;

// With the divisor latch bit set, the data and interrupt-enable addresses take the low and high
// byte of the divisor, and the last write switches them back. The speed is 115200 / divisor: 96
// gives 1200 baud, and 1536 (0x0600) is written as 0x00 and 0x06 and gives 75.
void setFormat(std::uint16_t base, std::uint16_t divisor, std::uint8_t lineControl) {
  writePort(base + uartReg::lineControl, lcr::dlab);
  writePort(base + uartReg::data, divisor & 0xFF);
  writePort(base + uartReg::interruptEnable, divisor >> 8);
  writePort(base + uartReg::lineControl, lineControl);
}

void sendText(std::uint16_t base, const std::string& text) {
  for (char c : text) {
    // A write to a full holding register could replace the character waiting there. If the wait
    // runs out, the character is written all the same, and the receiving side's check has to
    // notice.
    eventually([&] { return readPort(base + uartReg::lineStatus) & lsr::holdingEmpty; });
    writePort(base + uartReg::data, static_cast<std::uint8_t>(c));
  }
}

std::string receiveText(std::uint16_t base, std::size_t n) {
  std::string got;
  // Each round takes everything that is ready, so the result can be longer than n; after a timeout
  // it is shorter. Callers compare the whole text and so notice both.
  eventually([&] {
    while (readPort(base + uartReg::lineStatus) & lsr::dataReady) got += static_cast<char>(readPort(base));
    return got.size() >= n;
  });
  return got;
}

bool modemStatusHas(std::uint16_t base, std::uint8_t bits, std::uint8_t absent = 0) {
  return eventually([&] {
    // Both conditions are tested on one reading, since the lines may move between two. Reading
    // this register also clears its change bits, so the helper is no use where those are to be
    // checked afterwards.
    std::uint8_t status = readPort(base + uartReg::modemStatus);
    return (status & bits) == bits && !(status & absent);
  });
}

// Runs body in a child process, which reports a failed body as exit code 1.
pid_t startChild(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = body();
    // The ports are shut down by hand because _exit runs no destructors or exit handlers. Those
    // belong to the copy of the test program that the child got from the fork, and must not run a
    // second time.
    shutdownPorts();
    _exit(ok ? 0 : 1);
  }
  return pid;
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit code can equal. The call also reaps the
  // child, so it can be made once for each.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int inChild(const std::function<bool()>& body) { return exitCodeOf(startChild(body)); }

using NullModemCable = CableFixture;

TEST_F(NullModemCable, TwoProcessesSeeEachOthersLinesAndExchangeBytes) {
  setenv("LABKIT_COM1", ("cable:" + serialCable + ",untimed").c_str(), 1);
  pc::readProgramSettings();
  pid_t child = startChild([] {
    // The cable crosses the lines: DTR here is DSR there, and RTS is CTS. Each side raises just
    // one of the two and the other checks that its neighbour stays off, so a mix-up of lines would
    // show.
    writePort(com1 + uartReg::modemControl, mcr::dtr);
    if (!modemStatusHas(com1, msr::cts, msr::dsr)) return false;
    if (receiveText(com1, 4) != "ping") return false;
    sendText(com1, "pong");
    return modemStatusHas(com1, 0, msr::cts);  // stay until the parent drops RTS
  });
  ASSERT_TRUE(modemStatusHas(com1, msr::dsr, msr::cts));
  writePort(com1 + uartReg::modemControl, mcr::rts);
  sendText(com1, "ping");
  EXPECT_EQ(receiveText(com1, 4), "pong");
  // The child waits for this drop of RTS before it ends, so it has to come before the wait for the
  // exit code.
  writePort(com1 + uartReg::modemControl, 0);
  EXPECT_EQ(exitCodeOf(child), 0);
}

// A modem-status routine on COM1's IRQ, installed as an interrupt-driven program installs its
// driver; interrupts stay disabled.
void installOnCom1(InterruptHandler routine, std::uint8_t modemControl) {
  disableInterrupts();
  // COM1 interrupts on IRQ 4, which has vector 8 + 4 = 0x0C and bit 4 (0x10) in the controller's
  // mask.
  setInterruptVector(0x0C, routine);
  writePort(com1 + uartReg::interruptEnable, ier::modemStatus);
  // Old changes are cleared before the lines go on: the other end may answer them at once.
  readPort(com1 + uartReg::modemStatus);
  // On a PC the UART's interrupt reaches the controller only with OUT2 on, so callers include
  // mcr::out2 in modemControl.
  writePort(com1 + uartReg::modemControl, modemControl);
  writePort(pic::masterMask, readPort(pic::masterMask) & ~0x10);
}

std::atomic<int> modemInterrupts{0};
std::atomic<std::uint8_t> lastStatus{0};

void modemStatusRoutine() {
  // Reading the status register is what ends the UART's request; it comes before the
  // end-of-interrupt write so that the same change does not interrupt again.
  lastStatus.store(readPort(com1 + uartReg::modemStatus));
  modemInterrupts.fetch_add(1);
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

TEST_F(NullModemCable, LineChangeRunsTheModemStatusRoutineInTheOtherProcess) {
  setenv("LABKIT_COM1", ("cable:" + serialCable).c_str(), 1);
  pc::readProgramSettings();
  // The child starts before this process has threads of its own.
  pid_t child = startChild([] {
    if (!modemStatusHas(com1, msr::dsr)) return false;
    writePort(com1 + uartReg::modemControl, mcr::dtr | mcr::rts);
    return modemStatusHas(com1, 0, msr::dsr);
  });
  modemInterrupts = 0;
  // DTR goes on here and releases the child, which answers by raising both its lines in one write.
  // The routine is already in place by then, so the answer cannot be missed.
  installOnCom1(modemStatusRoutine, mcr::out2 | mcr::dtr);
  enableInterrupts();

  ASSERT_TRUE(eventually([] { return (lastStatus.load() & (msr::dsr | msr::cts)) == (msr::dsr | msr::cts); }));
  EXPECT_EQ(lastStatus.load() & msr::deltas, msr::deltaDsr | msr::deltaCts)
      << "one register write changes both lines in one interrupt";
  // OUT2 stays on while DTR drops: the child sees DSR go and ends, and the interrupt for its own
  // lines dropping can still arrive.
  writePort(com1 + uartReg::modemControl, mcr::out2);
  EXPECT_EQ(exitCodeOf(child), 0);
  // The child's end is gone: its lines drop, which is one more change.
  EXPECT_TRUE(eventually([] { return (lastStatus.load() & (msr::dsr | msr::cts)) == 0; }));
}

// There is room for more than the four interrupts expected, so that surplus ones are recorded too;
// beyond eight they are just counted.
std::array<std::atomic<std::uint8_t>, 8> statusAtInterrupt;
std::atomic<std::size_t> interruptsSeen{0};

void recordingRoutine() {
  std::size_t n = interruptsSeen.load();
  if (n < statusAtInterrupt.size()) statusAtInterrupt[n].store(readPort(com1 + uartReg::modemStatus));
  // The count goes up after the status is stored, so a test that reads a count of n finds the
  // first n entries filled.
  interruptsSeen.store(n + 1);
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

TEST_F(NullModemCable, EveryLineChangeHasItsOwnInterruptShowingTheLinesAsItLeftThem) {
  std::string setting = "cable:" + serialCable + ",untimed";
  setenv("LABKIT_COM1", setting.c_str(), 1);
  setenv("LABKIT_COM2", setting.c_str(), 1);
  pc::readProgramSettings();
  interruptsSeen = 0;
  // Interrupts are still disabled when this returns, so all four writes below are made before the
  // routine can run once.
  installOnCom1(recordingRoutine, mcr::out2);
  // Two pulses, a large and a small package's, both over before any handler may run.
  const std::uint8_t pulses[] = {mcr::dtr | mcr::rts, 0, mcr::dtr, 0};
  for (std::uint8_t lines : pulses) writePort(com2 + uartReg::modemControl, lines);
  enableInterrupts();

  // In register values these are 0x33, 0x03, 0x22 and 0x02. If changes were merged, the routine
  // would find just the final state, with all lines off.
  const std::uint8_t expected[] = {msr::dsr | msr::cts | msr::deltaDsr | msr::deltaCts, msr::deltaDsr | msr::deltaCts,
                                   msr::dsr | msr::deltaDsr, msr::deltaDsr};
  ASSERT_TRUE(eventually([] { return interruptsSeen.load() >= 4; })) << interruptsSeen.load() << " interrupts";
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(statusAtInterrupt[i].load(), expected[i]) << i;
  // Nothing pending and a count of exactly four show that no change was reported twice.
  EXPECT_EQ(readPort(com1 + uartReg::interruptId), iir::nonePending);
  EXPECT_EQ(interruptsSeen.load(), 4u);
}

// One of a pair: raises DTR, waits to see the other's, and stays a moment for the other to see it.
bool pairMember(const std::string& cable) {
  auto end = bench::openNullModemEnd(cable, false);
  if (!end) return false;
  end.line->setOutputs({true, false});
  bool joined = eventually([&] { return end.line->inputs().dsr; });
  // The end is given up on return and its DTR goes with it. Without this stay, the member that
  // sees the other first could be gone before the other has looked.
  std::this_thread::sleep_for(300ms);
  return joined;
}

TEST_F(NullModemCable, AnEndSetAllOffIsLeftToAPairThatUsesTheCable) {
  // As beltctl does with the ports it keeps quiet.
  ChildGate gate;
  pid_t first = gate.start([&] { return pairMember(serialCable); });
  pid_t second = gate.start([&] { return pairMember(serialCable); });
  setenv("LABKIT_COM2", ("cable:" + serialCable).c_str(), 1);
  pc::readProgramSettings();
  // This port names the same cable and is written to before the pair starts. If setting it all off
  // kept an end, just one would be left and a member of the pair would fail.
  writePort(com2 + uartReg::modemControl, 0);
  // Both children read from the same pipe and take one byte each, hence two bytes.
  gate.open(2);
  EXPECT_EQ(exitCodeOf(first), 0);
  EXPECT_EQ(exitCodeOf(second), 0);
}

std::string stateOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file reads like "123 (test_bench) Z 1 ...". The name may itself hold blanks or brackets,
  // so the last bracket is looked for, and the state letter stands two places after it. A process
  // that is gone gives an empty string.
  std::size_t nameEnd = stat.rfind(')');
  return nameEnd == std::string::npos ? "" : stat.substr(nameEnd + 2, 1);
}

TEST_F(NullModemCable, ThirdProcessIsToldWhoHoldsTheCableAndAKilledProcessFreesItsEndAtOnce) {
  auto mine = bench::openNullModemEnd(serialCable, false);
  ASSERT_TRUE(mine) << mine.error;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    auto end = bench::openNullModemEnd(serialCable, false);
    if (end) end.line->setOutputs({true, true});
    char c = end ? 'y' : 'n';
    // The byte is sent after the outputs are set, so once the parent has read it the cable is full
    // and the holder's DTR can be checked without waiting.
    [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  mine.line->setOutputs({true, false});
  EXPECT_TRUE(mine.line->inputs().dsr);

  // The program that joined first is named first; here that is surely this process, since it
  // opened its end before the fork.
  std::string refusal = "cable " + serialCable + " already joins two running programs: test_bench (process " +
                        std::to_string(getpid()) + ") and test_bench (process " + std::to_string(holder) + ")";
  EXPECT_EQ(inChild([&] {
              auto third = bench::openNullModemEnd(serialCable, false);
              return !third && third.error == refusal;
            }),
            0);

  // Killed and not yet reaped, the holder is a zombie, which holds nothing.
  kill(holder, SIGKILL);
  ASSERT_TRUE(eventually([&] { return stateOf(holder) == "Z"; }));
  EXPECT_TRUE(eventually([&] {
    ports::ModemInputs in = mine.line->inputs();
    return !in.dsr && !in.cts;
  })) << "a dead process's lines read as off";
  // The dead holder is reaped after this check, so the new program has to get the end while the
  // process id still exists.
  EXPECT_EQ(inChild([&] { return bool(bench::openNullModemEnd(serialCable, false)); }), 0);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// Both ends taken by the time the port space starts: the port is not there at all, and the program
// hears of it once, when it first uses that port; a look at the BIOS list, setting the port all
// off or using other ports tells nothing.
TEST_F(NullModemCable, PortOnACableTakenByTwoOthersIsAbsentAndToldOfAtItsFirstUse) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::vector<pid_t> holders;
  for (int i = 0; i < 2; ++i) {
    holders.push_back(fork());
    if (holders.back() == 0) {
      auto end = bench::openNullModemEnd(serialCable, false);
      if (end) end.line->setOutputs({true, false});
      // Each holder reports once it sees the other's DTR, so two 'y' bytes mean that both ends are
      // taken and in use.
      char c = end && eventually([&] { return end.line->inputs().dsr; }) ? 'y' : 'n';
      [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
      pause();
      _exit(0);
    }
  }
  for (int i = 0; i < 2; ++i) {
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
  }
  std::string setting = "cable:" + serialCable;
  setenv("LABKIT_COM1", setting.c_str(), 1);
  // COM2 gets a free cable of its own to show that its neighbour's trouble neither disables it nor
  // brings the message out. The fixture does not know this cable, so the test removes it.
  setenv("LABKIT_COM2", ("cable:" + serialCable + "-other").c_str(), 1);
  pc::readProgramSettings();
  testing::internal::CaptureStderr();
  setUpPorts();
  EXPECT_EQ(biosComBase(2), com2);
  writePort(com2 + uartReg::modemControl, mcr::dtr);
  EXPECT_EQ(biosComBase(1), 0);
  writePort(com1 + uartReg::modemControl, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "COM1 is not used yet";
  testing::internal::CaptureStderr();
  // An absent port reads as 0xFF. Two reads and a write that raises DTR follow one another, and
  // the comparison with the whole captured text allows one message for all three.
  EXPECT_EQ(readPort(com1 + uartReg::modemStatus), 0xFF);
  EXPECT_EQ(readPort(com1 + uartReg::modemStatus), 0xFF);
  writePort(com1 + uartReg::modemControl, mcr::dtr);
  std::string told = testing::internal::GetCapturedStderr();
  shutdownPorts();
  bench::removeCable("serial", serialCable + "-other");
  for (pid_t holder : holders) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  // Either child may have joined the cable first, so both orders of the two process ids are
  // accepted.
  auto toldOf = [&](pid_t a, pid_t b) {
    return "LABKIT_COM1=" + setting + ": cable " + serialCable + " already joins two running programs: test_bench (process " +
           std::to_string(a) + ") and test_bench (process " + std::to_string(b) + "); COM1 is left out.\n";
  };
  EXPECT_TRUE(told == toldOf(holders[0], holders[1]) || told == toldOf(holders[1], holders[0])) << told;
  close(ready[0]);
  close(ready[1]);
}

// A meter that waits on the cable: it answers a reader's DTR with its own, and tells once that it
// has answered. It runs until it is killed.
[[noreturn]] void waitingMeter(const std::string& cable, int answeredFd) {
  auto end = bench::openNullModemEnd(cable, false);
  bool told = false;
  for (;;) {
    if (end && end.line->inputs().dsr) {
      end.line->setOutputs({true, false});
      pid_t self = getpid();
      // The id is marked as told once it is written in full, so a failed write is tried again on
      // the next round. DTR is never lowered again, and later readers bring no second id.
      if (!told) told = write(answeredFd, &self, sizeof self) == sizeof self;
    }
    std::this_thread::sleep_for(1ms);
  }
}

// A reader that comes, asks with DTR, and ends once a meter has answered.
bool readerGetsAnAnswer(const std::string& cable) {
  auto end = bench::openNullModemEnd(cable, false);
  if (!end) return false;
  end.line->setOutputs({true, false});
  // Returning gives up the end, which leaves its place on the cable free for the meter that had to
  // make way.
  return eventually([&] { return end.line->inputs().dsr; });
}

// The process id that a meter sends when it has answered; 0 when none comes within a few seconds.
pid_t answeringMeter(int fd) {
  pollfd waiting{fd, POLLIN, 0};
  pid_t pid = 0;
  // A timeout, an error and a short read all give 0, which is not the process id of any child, so
  // callers can compare the result directly.
  if (poll(&waiting, 1, 3000) != 1 || read(fd, &pid, sizeof pid) != static_cast<ssize_t>(sizeof pid)) return 0;
  return pid;
}

// Two meters wait on one cable; a reader has the end of one of them for its run and reads from the
// other, which is then killed: the first meter has its end again and answers the next reader.
TEST_F(NullModemCable, AnEndGivenUpGoesBackToTheProgramThatWaitsOnTheCable) {
  int answered[2];
  ASSERT_EQ(pipe(answered), 0);
  ChildGate firstGate, secondGate;
  // The return type is spelled out because the gate wants a function returning bool, while
  // waitingMeter does not return at all.
  pid_t first = firstGate.start([&]() -> bool { waitingMeter(serialCable, answered[1]); });
  pid_t second = secondGate.start([&]() -> bool { waitingMeter(serialCable, answered[1]); });
  firstGate.open(1);
  // The pauses give each meter time to settle on the cable before the next program comes. Which of
  // the two then answers the reader is left open, and the test finds out from the id.
  std::this_thread::sleep_for(50ms);
  secondGate.open(1);
  std::this_thread::sleep_for(50ms);

  EXPECT_EQ(inChild([&] { return readerGetsAnAnswer(serialCable); }), 0);
  pid_t partner = answeringMeter(answered[0]);
  // Without a known partner the rest of the test means nothing. Both meters run until killed, so
  // they are ended here before the test gives up.
  if (partner != first && partner != second) {
    for (pid_t meter : {first, second}) {
      kill(meter, SIGKILL);
      waitpid(meter, nullptr, 0);
    }
    FAIL() << "no meter answered the first reader";
  }
  kill(partner, SIGKILL);
  waitpid(partner, nullptr, 0);
  pid_t other = partner == first ? second : first;
  EXPECT_EQ(inChild([&] { return readerGetsAnAnswer(serialCable); }), 0);
  // A meter sends its id once, so this one has to come from the meter that had not answered
  // before.
  EXPECT_EQ(answeringMeter(answered[0]), other);
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  close(answered[0]);
  close(answered[1]);
}

std::atomic<int> dsrPulsesAnswered{0};

// Answers DSR with CTS at once, as a controller answers a plant's pulse.
void answeringRoutine() {
  // The reading tells which way DSR went, and CTS is made to follow it. A pulse counts as answered
  // when DSR is off again, so the child stays until the parent's last write.
  bool dsrOn = readPort(com1 + uartReg::modemStatus) & msr::dsr;
  writePort(com1 + uartReg::modemControl, mcr::out2 | mcr::dtr | (dsrOn ? mcr::rts : 0));
  if (!dsrOn) dsrPulsesAnswered.fetch_add(1);
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

TEST_F(NullModemCable, WaitAfterALineChangeLastsUntilTheFarEndHasLookedAtIt) {
  setenv("LABKIT_COM1", ("cable:" + serialCable).c_str(), 1);
  pid_t answerer = startChild([] {
    installOnCom1(answeringRoutine, mcr::out2 | mcr::dtr);
    enableInterrupts();
    return eventually([] { return dsrPulsesAnswered.load() > 0; }, std::chrono::seconds(10));
  });
  ASSERT_TRUE(modemStatusHas(com1, msr::dsr));
  kill(answerer, SIGSTOP);
  int status = 0;
  // A signal takes effect at some later moment. Waiting with WUNTRACED makes sure that the child
  // stands still before the clock is started.
  ASSERT_EQ(waitpid(answerer, &status, WUNTRACED), answerer);
  ASSERT_TRUE(WIFSTOPPED(status));
  auto start = std::chrono::steady_clock::now();
  // This thread has to wake the child because the main thread will be inside the wait under test.
  // It is created after the fork, so the child starts without it.
  std::thread resume([answerer] {
    std::this_thread::sleep_for(50ms);
    kill(answerer, SIGCONT);
  });
  writePort(com1 + uartReg::modemControl, mcr::dtr);
  pc::busyWait(50);
  auto waited = std::chrono::steady_clock::now() - start;
  // The status is read once, with no polling, so the answer must be there as soon as the wait
  // returns.
  bool answered = readPort(com1 + uartReg::modemStatus) & msr::cts;
  resume.join();
  EXPECT_TRUE(answered) << "the far end's answer is there when the wait ends";
  EXPECT_GE(waited, 50ms) << "a wait of 0.5 ms held while the far end was stopped";
  writePort(com1 + uartReg::modemControl, 0);
  EXPECT_EQ(exitCodeOf(answerer), 0);
}

// An end with its lines off, taken because the far end shows DTR, tells the far end so by a change
// that changes no line; DTR raised right after it is the change a modem-status routine must see.
TEST_F(NullModemCable, OneChangeAtATimePassesOverAChangeThatChangesNoLine) {
  auto mine = bench::openNullModemEnd(serialCable, false);
  ASSERT_TRUE(mine) << mine.error;
  int ready[2], changed[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(changed), 0);
  pid_t far = startChild([&] {
    auto end = bench::openNullModemEnd(serialCable, false);
    if (!end) return false;
    end.line->setOutputs({true, false});
    char c = 'y';
    // The far end takes no change until the byte arrives, by which time this end has both taken
    // its place and raised DTR. Both changes are then waiting, and their order is what gets
    // tested.
    if (write(ready[1], &c, 1) != 1 || read(changed[0], &c, 1) != 1) return false;
    ModemInputs in = end.line->nextInputs();
    return in.dsr && in.dsrChanged && !in.ctsChanged;
  });
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // Looking at the inputs is what makes this end notice the far DTR and take its place with its
  // own lines still off. That is the change without a line change that nextInputs has to pass
  // over.
  EXPECT_TRUE(mine.line->inputs().dsr);
  mine.line->setOutputs({true, false});
  ASSERT_EQ(write(changed[1], &c, 1), 1);
  EXPECT_EQ(exitCodeOf(far), 0) << "this end's DTR is the first change taken";
  for (int fd : {ready[0], ready[1], changed[0], changed[1]}) close(fd);
}

TEST_F(NullModemCable, TimedCharacterTakesItsTimeOnTheWire) {
  std::string setting = "cable:" + serialCable;
  setenv("LABKIT_COM1", setting.c_str(), 1);
  setenv("LABKIT_COM2", setting.c_str(), 1);
  pc::readProgramSettings();
  // Format 0x06 is seven data bits and two stop bits; with the start bit that makes 10 bits, or
  // 8.33 ms at 1200 baud.
  setFormat(com1, 96, 0x06);
  setFormat(com2, 96, 0x06);
  auto start = std::chrono::steady_clock::now();
  writePort(com1, 'D');
  // These two checks come right after the write, while the character is still on its way: the
  // sender is busy and the receiver has nothing yet.
  EXPECT_EQ(readPort(com1 + uartReg::lineStatus) & lsr::transmitterEmpty, 0);
  EXPECT_EQ(readPort(com2 + uartReg::lineStatus) & lsr::dataReady, 0);
  ASSERT_TRUE(eventually([] { return readPort(com2 + uartReg::lineStatus) & lsr::dataReady; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 8300us) << "10 bits at 1200 baud";
  EXPECT_TRUE(readPort(com1 + uartReg::lineStatus) & lsr::transmitterEmpty);
  EXPECT_EQ(readPort(com2), 'D');
}

std::atomic<int> transmitInterrupts{0};
std::atomic<std::uint8_t> statusAtTransmitInterrupt{0};

void transmitRoutine() {
  if (readPort(com1 + uartReg::interruptId) == iir::transmitterEmpty) {
    // The status is stored before the count goes up, so the test finds it filled in once it sees a
    // count above 0.
    statusAtTransmitInterrupt.store(readPort(com1 + uartReg::lineStatus));
    transmitInterrupts.fetch_add(1);
  }
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

TEST_F(NullModemCable, HoldingRegisterEmptiesWhileTheCharacterBeforeIsStillOnTheWire) {
  setenv("LABKIT_COM1", ("cable:" + serialCable).c_str(), 1);
  pc::readProgramSettings();
  // 75 baud: 'b' stays on the wire for 133 ms, time enough for the handler on a busy machine.
  constexpr std::uint16_t divisor75Baud = 1536;
  setFormat(com1, divisor75Baud, 0x06);
  writePort(com1, 'a');
  writePort(com1, 'b');
  // 'a' has moved on to the wire at once and 'b' fills the holding register behind it.
  EXPECT_EQ(readPort(com1 + uartReg::lineStatus) & lsr::holdingEmpty, 0);
  transmitInterrupts = 0;
  setInterruptVector(0x0C, transmitRoutine);
  writePort(com1 + uartReg::modemControl, mcr::out2);
  // The interrupt is enabled while 'b' is still waiting. A UART whose holding register is already
  // empty interrupts as soon as this bit is set, which would prove nothing about 'a'.
  writePort(com1 + uartReg::interruptEnable, ier::transmitterEmpty);
  writePort(pic::masterMask, readPort(pic::masterMask) & ~0x10);
  ASSERT_TRUE(eventually([] { return transmitInterrupts.load() > 0; }));
  EXPECT_EQ(statusAtTransmitInterrupt.load() & (lsr::holdingEmpty | lsr::transmitterEmpty), lsr::holdingEmpty)
      << "the interrupt comes when 'a' has left, not after 'b'";
}

TEST_F(NullModemCable, DifferentSpeedOrFormatArrivesAsFramingErrors) {
  std::string setting = "cable:" + serialCable + ",untimed";
  setenv("LABKIT_COM1", setting.c_str(), 1);
  setenv("LABKIT_COM2", setting.c_str(), 1);
  pc::readProgramSettings();
  struct Case {
    std::uint16_t divisor;
    std::uint8_t lineControl;
    bool framing;
  };
  // The sender stays at 96 and 0x06. The rows are the same settings, another speed (115200 / 12 =
  // 9600 baud), eight data bits with one stop bit, and an added parity bit.
  const Case cases[] = {{96, 0x06, false}, {12, 0x06, true}, {96, 0x03, true}, {96, 0x0E, true}};
  setFormat(com1, 96, 0x06);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineControl);
    setFormat(com2, c.divisor, c.lineControl);
    writePort(com1, 'x');
    std::uint8_t seen = 0;
    // Reading the line status clears its error bits, so the readings are gathered with OR;
    // otherwise an error seen in one round could be gone in the next.
    ASSERT_TRUE(eventually([&] { return (seen |= readPort(com2 + uartReg::lineStatus)) & lsr::dataReady; }));
    EXPECT_EQ(bool(seen & lsr::framingError), c.framing);
    // The character is taken out so that the next row starts with an empty receiver.
    readPort(com2);
  }
}

TEST_F(NullModemCable, ProgramThatSeesACharacterAndDoesNotReadItInTimeOverruns) {
  std::string setting = "cable:" + serialCable;
  setenv("LABKIT_COM1", setting.c_str(), 1);
  setenv("LABKIT_COM2", setting.c_str(), 1);
  pc::readProgramSettings();
  // Divisor 1 is 115200 baud, where a 10-bit character takes about 87 microseconds, so three of
  // them fit easily into the 5 ms pause below.
  setFormat(com1, 1, 0x03);
  setFormat(com2, 1, 0x03);
  readPort(com2 + uartReg::lineStatus);
  for (char c : std::string("abc")) writePort(com1, static_cast<std::uint8_t>(c));
  ASSERT_TRUE(eventually([] { return readPort(com2 + uartReg::lineStatus) & lsr::dataReady; }));
  std::this_thread::sleep_for(5ms);
  // The first look after the pause still shows no overrun; the second does. 'b' has then replaced
  // 'a', and 'c' still arrives afterwards, so one character is lost and not two.
  EXPECT_EQ(readPort(com2 + uartReg::lineStatus) & (lsr::overrun | lsr::dataReady), lsr::dataReady);
  EXPECT_EQ(readPort(com2 + uartReg::lineStatus) & (lsr::overrun | lsr::dataReady), lsr::overrun | lsr::dataReady);
  EXPECT_EQ(readPort(com2), 'b');
  EXPECT_EQ(receiveText(com2, 1), "c");
}

constexpr int streamLength = 1000;
std::atomic<int> streamReceived{0};
std::atomic<bool> streamFaulty{false};

// The characters run from '!' (33) to 'z' (122) and start again at n = 90. Neighbours differ, so a
// lost or doubled character shows at the next comparison.
std::uint8_t streamChar(int n) { return static_cast<std::uint8_t>('!' + n % 90); }

void streamRoutine() {
  while (readPort(com1 + uartReg::lineStatus) & lsr::dataReady) {
    if (readPort(com1 + uartReg::lineStatus) & lsr::overrun) streamFaulty = true;
    int n = streamReceived.load();
    if (readPort(com1) != streamChar(n)) streamFaulty = true;
    // The count goes up after the character is compared, so a count of streamLength means that a
    // fault in the last character is already recorded.
    streamReceived.store(n + 1);
  }
  writePort(pic::masterCommand, pic::nonSpecificEoi);
}

TEST_F(NullModemCable, ReceiverThatTheHostStopsLosesNoCharacter) {
  setenv("LABKIT_COM1", ("cable:" + serialCable).c_str(), 1);
  pid_t receiver = startChild([] {
    setFormat(com1, 1, 0x03);
    disableInterrupts();
    setInterruptVector(0x0C, streamRoutine);
    writePort(com1 + uartReg::interruptEnable, ier::receivedData);
    writePort(com1 + uartReg::modemControl, mcr::out2 | mcr::dtr);
    writePort(pic::masterMask, readPort(pic::masterMask) & ~0x10);
    enableInterrupts();
    // A fault ends the wait early; otherwise the child has 30 seconds, as it is stopped again and
    // again during the transfer.
    eventually([] { return streamReceived.load() == streamLength || streamFaulty.load(); }, std::chrono::seconds(30));
    return streamReceived.load() == streamLength && !streamFaulty.load();
  });
  setFormat(com1, 1, 0x03);
  // The receiver raises DTR after its routine and interrupt enable are set, so the first character
  // is sent to a port that is ready for it.
  ASSERT_TRUE(modemStatusHas(com1, msr::dsr));
  for (int n = 0; n < streamLength; ++n) {
    // Half of every hundred characters go out while the receiver is stopped.
    if (n % 100 == 50) kill(receiver, SIGSTOP);
    // The receiver is stopped before character 50 and resumed before 99, so 49 characters of each
    // hundred, 50 to 98, are written while it stands still.
    if (n % 100 == 99) kill(receiver, SIGCONT);
    eventually([] { return readPort(com1 + uartReg::lineStatus) & lsr::holdingEmpty; });
    writePort(com1, streamChar(n));
  }
  // The loop has already resumed the receiver at n = 999; for a running process this signal
  // changes nothing, and it makes sure that the wait below can end.
  kill(receiver, SIGCONT);
  EXPECT_EQ(exitCodeOf(receiver), 0);
}

}  // namespace
