#include "iokasse/timer_measurements.h"

#include "iokasse/box_driver.h"
#include "iokasse/counter_readings.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace iokasse {
namespace {

// Control words: counter 0 as a rate generator, counters 1 and 2 as one-shots, 16-bit binary.
constexpr std::uint8_t counter0Rate = 0x34, counter1OneShot = 0x72, counter2OneShot = 0xB2;
// 4000 cycles of the 4 MHz clock make one millisecond.
constexpr std::uint16_t millisecondCount = 4000;

namespace status {
constexpr std::uint8_t firstInput = 0x01, secondInput = 0x02, gate = 0x08;
}  // namespace status

// Box control values of the measurements' phases.
namespace phase {
constexpr std::uint8_t timersLoaded = 0x49;
constexpr std::uint8_t gateStart = 0xF9, countStart = 0xB8;
constexpr std::uint8_t periodArm = 0xCB, periodRunning = 0xEB;
constexpr std::uint8_t phaseArm = 0xFD, phaseRunning = 0xED, phaseEnd = 0xCD;
}  // namespace phase

// The control words select two-byte access, low byte first. Both bytes must go as a pair, or the
// next access to that counter would be out of step; readCount16 follows the same order.
void writeCount(std::uint8_t reg, std::uint16_t value) {
  writeTimer(reg, static_cast<std::uint8_t>(value & 0xFF));
  writeTimer(reg, static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t readCount16(std::uint8_t reg) {
  std::uint8_t low = readTimer(reg);
  std::uint8_t high = readTimer(reg);
  return static_cast<std::uint16_t>(high << 8 | low);
}

// The box holds the status bits that a measurement waits for until the PC has seen them, so the
// waits rest between their looks. True when the status bit came to the level, false when a key
// ended the wait first.
bool waitForStatus(std::uint8_t bit, bool set) {
  bool reached = false;
  while (!(reached = ((readBoxStatus() & bit) != 0) == set) && !pc::keyPressed()) pc::restAfterQuietPoll();
  return reached;
}

void setUpTimerA(std::uint16_t counter1) {
  writeBoxControl(boxControl::timerSetUp);
  writeTimer(timerReg::control, counter0Rate);
  writeTimer(timerReg::control, counter1OneShot);
  writeTimer(timerReg::control, counter2OneShot);
  writeCount(timerReg::counter0, millisecondCount);
  writeCount(timerReg::counter1, counter1);
  // The pulse counter runs down from its highest value, so a small remainder means that it is
  // nearly used up.
  writeCount(timerReg::counter2, 0xFFFF);
  writeBoxControl(phase::timersLoaded);
}

PulseCounter readPulseCounter() {
  PulseCounter c;
  c.prescaler = readPrescaler();
  c.low = readTimer(timerReg::counter2);
  c.high = readTimer(timerReg::counter2);
  return c;
}

// The last count read, to tell a count that went round from one still in range.
struct CountWatch {
  std::int32_t last = 0;
  bool wentRound = false;
};

CountWatch& countWatch() {
  static CountWatch watch;
  return watch;
}

// Once set, wentRound stays set until the watch is replaced by a fresh one.
void watchCount(CountWatch& watch, std::int32_t pulses) {
  watch.wentRound = watch.wentRound || wentRound(watch.last, pulses);
  watch.last = pulses;
}

// A count that went round reads small when the gate has closed, so it is watched while it runs;
// it takes seconds to go halfway round, far longer than a rest between looks.
bool waitForTheGateToClose(CountWatch& watch) {
  bool closed = false;
  while (!(closed = readBoxStatus() & status::gate) && !pc::keyPressed()) {
    watchCount(watch, pulsesCounted(readPulseCounter()));
    pc::restAfterQuietPoll();
  }
  return closed;
}

// The control values that arm, run and end an interval, and the status bit with the level that
// ends it.
struct IntervalPhases {
  std::uint8_t arm, running, end;
  std::uint8_t endBit;
  bool endLevel;
};

double measureInterval(std::uint16_t reference, const IntervalPhases& p) {
  writeBoxControl(boxControl::timerSetUp);
  writeTimer(timerReg::controlB, counter0Rate);
  writeTimer(timerReg::controlB, counter1OneShot);
  writeCount(timerReg::counterB0, reference);
  writeCount(timerReg::counterB1, 0xFFFF);
  writeBoxControl(phase::timersLoaded);
  writeBoxControl(p.arm);
  waitForStatus(status::firstInput, true);
  writeBoxControl(p.running);
  waitForStatus(p.endBit, p.endLevel);
  writeBoxControl(p.end);
  // Read after the end value is written. Both counts and the reference are needed to work out the
  // length in clock ticks.
  std::uint16_t completed = readCount16(timerReg::counterB1);
  std::uint16_t part = readCount16(timerReg::counterB0);
  return ticksToSeconds(intervalTicks(completed, part, reference));
}

}  // namespace

std::optional<double> measureFrequency(std::uint16_t gateMs) {
  setUpTimerA(gateMs);
  writeBoxControl(phase::gateStart);
  CountWatch watch;
  bool gateRan = waitForStatus(status::gate, false) && waitForTheGateToClose(watch);
  writeBoxControl(boxControl::stopped);
  if (!gateRan) return std::nullopt;
  PulseCounter c = readPulseCounter();
  watchCount(watch, pulsesCounted(c));
  boxDriver().overflow = c.high < 4 || watch.wentRound;
  return frequencyOverGate(c, gateMs);
}

void startCounting() {
  setUpTimerA(0xFFFF);
  writeBoxControl(phase::countStart);
  countWatch() = CountWatch{};
  pc::delay(1);
}

double readCount() {
  PulseCounter c = readPulseCounter();
  std::int32_t pulses = pulsesCounted(c);
  watchCount(countWatch(), pulses);
  boxDriver().overflow = c.high == 0 || countWatch().wentRound;
  return pulses;
}

double measurePeriod(std::uint16_t reference) {
  // The arming value also ends the interval, which runs until the second input's bit goes low.
  IntervalPhases period{phase::periodArm, phase::periodRunning, phase::periodArm, status::secondInput, false};
  return measureInterval(reference, period);
}

double measurePhase(std::uint16_t reference) {
  // The product must fit 16 bits, so reference may be at most 16383, giving 65532.
  auto fourTimes = static_cast<std::uint16_t>(4 * reference);
  // One input bit serves both ends: the pulse starts when it goes high and ends when it goes low.
  IntervalPhases pulse{phase::phaseArm, phase::phaseRunning, phase::phaseEnd, status::firstInput, false};
  return measureInterval(fourTimes, pulse);
}

}  // namespace iokasse
