#include "bench/io_box.h"

#include <algorithm>

#include "ports/parallel_line.h"

namespace bench {
namespace {

using namespace std::chrono;

// Control lines in the sense of the PC's control register: 1 = asserted.
namespace line {
constexpr std::uint8_t strobe = 0x01, autoFeed = 0x02, init = 0x04, selectIn = 0x08;
constexpr std::uint8_t invertedOnPins = strobe | autoFeed | selectIn;
constexpr std::uint8_t all = 0x0F;
}  // namespace line

// The top three bits of the address byte choose a group.
namespace group {
constexpr int adc = 0, timers = 1, ppi = 2, dac0 = 3, dac1 = 4, control = 5;
}  // namespace group

constexpr int timerA = 0, timerB = 1;
constexpr std::int64_t prescale = 64;
constexpr Ticks nanosecondsPerTick = 250;
constexpr auto runAhead = milliseconds(1);
// A restart of sampling (a stop, new counts, a start) takes a real PC a few microseconds. So that a
// host slowed down by other work leaves no gap in the samples, the clock stands at the last sample
// for this long after a stop, until something reads it; a longer stop catches up with real time.
constexpr auto restartGrace = milliseconds(50);

// What the box control byte sets going.
namespace command {
constexpr std::uint8_t hold = 0xC1, sample = 0xE8, stop = 0xC9, ready = 0x49, openGate = 0xF9,
                       startCounting = 0xB8, armPeriod = 0xCB, periodStarted = 0xEB, armPhase = 0xFD,
                       phaseStarted = 0xED, endPhase = 0xCD;
}  // namespace command

// Status byte bits.
namespace status {
constexpr std::uint8_t firstEvent = 0x01, notDone = 0x02, gateClosed = 0x08;
}  // namespace status

int groupOf(std::uint8_t address) { return address >> 5; }

}  // namespace

IoBox::IoBox(const BoxInputs& inputs) : inputs_(inputs), baseReal_(RealClock::now()) {}

IoBox::~IoBox() { stopInterrupts(); }

void IoBox::startInterrupts(ports::AckWatch ack) {
  ack_ = std::move(ack);
  thread_ = std::thread([this] { run(); });
}

void IoBox::stopInterrupts() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void IoBox::writeData(std::uint8_t pins) {
  std::lock_guard lock(mutex_);
  data_ = pins;
}

void IoBox::writeControl(std::uint8_t pins) {
  std::lock_guard lock(mutex_);
  std::uint8_t now = (pins ^ line::invertedOnPins) & line::all;
  std::uint8_t rose = now & ~asserted_;
  std::uint8_t fell = asserted_ & ~now;
  bool wasReading = asserted_ & line::init;
  asserted_ = now;
  if (rose & line::strobe) strobeAddress();
  if (rose & line::init) {
    startRead();
  } else if (wasReading && (now & line::init) && ((rose | fell) & line::autoFeed)) {
    ++nibbleIndex_;
  }
  if (fell & line::init) reading_ = false;
  // AUTOFD and SELECTIN released outside a read cycle write what the data lines hold.
  if (!wasReading && !(now & line::init)) {
    if (fell & line::autoFeed) writeStrobe();
    if (fell & line::selectIn) dacStrobe();
  }
}

std::uint8_t IoBox::readStatus() {
  std::lock_guard lock(mutex_);
  std::uint8_t bits = reading_ ? nibble() : 0;
  // Data bit 3 goes out on BUSY, which the port reads inverted.
  std::uint8_t pins = ports::statusPin::ack;
  if (!(bits & 8)) pins |= ports::statusPin::busy;
  if (bits & 4) pins |= ports::statusPin::error;
  if (bits & 2) pins |= ports::statusPin::paperEnd;
  if (bits & 1) pins |= ports::statusPin::select;
  return pins;
}

void IoBox::setInputs(const BoxInputs& inputs) {
  std::lock_guard lock(mutex_);
  inputs_ = inputs;
}

Ticks IoBox::now() {
  std::lock_guard lock(mutex_);
  return nowLocked();
}

std::uint64_t IoBox::interruptsRaised() {
  std::lock_guard lock(mutex_);
  return raised_;
}

void IoBox::keepDaRecord() {
  std::lock_guard lock(mutex_);
  keepRecord_ = true;
}

void IoBox::setDaSink(DaSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::vector<DaSample> IoBox::daRecord() {
  std::lock_guard lock(mutex_);
  return record_;
}

Ticks IoBox::nowLocked() const {
  if (sampling_) return interruptTime_;
  auto stopped = RealClock::now() - baseReal_;
  if (heldForRestart_ && stopped < restartGrace) return base_;
  return base_ + duration_cast<nanoseconds>(stopped).count() / nanosecondsPerTick;
}

void IoBox::strobeAddress() {
  address_ = data_;
  reading_ = false;
}

void IoBox::startRead() {
  releaseHold();
  reading_ = true;
  nibbleIndex_ = 0;
  int reg = address_ & 0x1F;
  switch (groupOf(address_)) {
    case group::adc: readValue_ = conversion(reg); break;
    case group::timers: readValue_ = readTimerRegister(reg); break;
    case group::ppi: {
      PpiPins pins;
      pins.portC = portCLines(inputs_.portC, nowLocked());
      readValue_ = readPpi(ppi_, reg & 3, pins);
      break;
    }
    case group::dac0: readValue_ = prescaler(); break;
    case group::dac1: readValue_ = statusByte(); break;
    default: readValue_ = 0; break;
  }
}

// The converter hands out its 12 bits high nibble first, one nibble for each AUTOFD change; the
// other registers give their low nibble while AUTOFD is asserted and the high one after.
std::uint8_t IoBox::nibble() const {
  if (groupOf(address_) == group::adc)
    return static_cast<std::uint8_t>((readValue_ >> (8 - 4 * std::min(nibbleIndex_, 2))) & 0x0F);
  return static_cast<std::uint8_t>((asserted_ & line::autoFeed) ? readValue_ & 0x0F : (readValue_ >> 4) & 0x0F);
}

void IoBox::writeStrobe() {
  int reg = address_ & 0x1F;
  switch (groupOf(address_)) {
    case group::timers: writeTimerRegister(reg, data_); break;
    case group::ppi: writePpi(ppi_, reg & 3, data_); break;
    case group::dac0: dacLow_[0] = data_; break;
    case group::dac1: dacLow_[1] = data_; break;
    case group::control: writeBoxControl(data_); break;
    default: break;
  }
}

// The converters are double-buffered: the low nibble waits in its latch until the upper eight
// bits arrive, so the fast write of the upper bits alone keeps the last low nibble.
void IoBox::dacStrobe() {
  int g = groupOf(address_);
  if (g != group::dac0 && g != group::dac1) return;
  int converter = g - group::dac0;
  dacs_[converter] = static_cast<std::uint16_t>(data_ << 4 | (dacLow_[converter] & 0x0F));
  emitDa(converter);
}

void IoBox::emitDa(int converter) {
  DaSample sample{nowLocked(), converter, dacs_[converter]};
  if (keepRecord_) record_.push_back(sample);
  if (sink_) sink_(sample);
}

void IoBox::writeTimerRegister(int reg, std::uint8_t value) {
  int timer = (reg & 0x10) ? timerB : timerA;
  int r = reg & 3;
  TimerChip& chip = timers_[timer];
  if (r == 3) {
    writeTimerControl(chip, value);
    return;
  }
  if (writeTimerCount(chip.counters[r], value) && timer == timerA && r < 2) loadedAtA_[r] = nowLocked();
}

std::uint8_t IoBox::readTimerRegister(int reg) {
  int timer = (reg & 0x10) ? timerB : timerA;
  int r = reg & 3;
  if (r == 3) return 0xFF;
  TimerCounter& counter = timers_[timer].counters[r];
  std::int64_t pulses = counts(timer, r) ? livePulses(timer, r) : counter.heldPulses;
  return readTimerByte(counter, counterValue(counter, pulses));
}

// Which counters run depends on what the control byte set going: timer A paces the interrupt,
// times the frequency gate and counts the input; timer B times the period and the pulse.
bool IoBox::counts(int timer, int counter) const {
  switch (measurement_.activity) {
    case Activity::Sampling: return timer == timerA && counter < 2;
    case Activity::Gate: return timer == timerA;
    case Activity::Counting: return timer == timerA && counter == 2;
    case Activity::Period:
    case Activity::Phase: return timer == timerB && counter < 2;
    default: return false;
  }
}

std::int64_t IoBox::livePulses(int timer, int counter) const {
  Ticks now = nowLocked();
  const Measurement& m = measurement_;
  if (timer == timerA) {
    std::int64_t tick = countLength(timers_[timerA].counters[0]);
    if (counter == 0) return now - loadedAtA_[0];
    if (counter == 1) {
      if (m.activity != Activity::Gate) return (now - loadedAtA_[1]) / tick;
      return now < m.gateOpen ? 0 : (std::min(now, m.gateClose) - m.gateOpen) / tick;
    }
    return prescalerInput() / prescale;
  }
  const PulseInput& pulse = inputs_.pulse;
  if (pulse.frequency <= 0) return 0;
  double start = firstRisingEdgeFrom(pulse, m.armedAt);
  double end = start + (m.activity == Activity::Period ? pulsePeriodTicks(pulse) : secondEdgeDelayTicks(pulse));
  std::int64_t ticks = clockTicksBetween(start, std::min(static_cast<double>(now), end));
  return counter == 0 ? ticks : ticks / countLength(timers_[timerB].counters[0]);
}

std::int64_t IoBox::prescalerInput() const {
  Ticks now = nowLocked();
  const Measurement& m = measurement_;
  if (m.activity == Activity::Gate)
    return now < m.gateOpen ? 0 : risingEdgesBetween(inputs_.pulse, m.gateOpen, std::min(now, m.gateClose));
  if (m.activity == Activity::Counting) return risingEdgesBetween(inputs_.pulse, m.armedAt, now);
  return 0;
}

std::uint8_t IoBox::prescaler() const {
  Activity a = measurement_.activity;
  if (a == Activity::Gate || a == Activity::Counting) return static_cast<std::uint8_t>(prescalerInput() % prescale);
  return heldPrescaler_;
}

// The gate bit stays low until the PC has seen it low once, and the first-event bit holds until
// the PC answers it, so that a measurement does not depend on how fast the PC polls.
std::uint8_t IoBox::statusByte() {
  Ticks now = nowLocked();
  const PulseInput& pulse = inputs_.pulse;
  Measurement& m = measurement_;
  bool firstEvent = pulseHigh(pulse, now);
  bool notDone = secondSignalHigh(pulse, now);
  bool gateClosed = true;
  if (m.activity == Activity::Gate) {
    bool open = now < m.gateClose || !m.gateSeenOpen;
    m.gateSeenOpen = m.gateSeenOpen || open;
    gateClosed = !open;
  } else if ((m.activity == Activity::Period || m.activity == Activity::Phase) && pulse.frequency > 0) {
    double start = firstRisingEdgeFrom(pulse, m.armedAt);
    bool started = static_cast<double>(now) >= start;
    if (m.activity == Activity::Period) {
      firstEvent = started;
      notDone = !m.acknowledged || static_cast<double>(now) < start + pulsePeriodTicks(pulse);
    } else {
      bool inPulse = started && static_cast<double>(now) < start + secondEdgeDelayTicks(pulse);
      firstEvent = m.acknowledged ? inPulse : started;
    }
  } else if (m.activity == Activity::Period || m.activity == Activity::Phase) {
    firstEvent = false;
    notDone = true;
  }
  return static_cast<std::uint8_t>((firstEvent ? status::firstEvent : 0) | (notDone ? status::notDone : 0) |
                                   (gateClosed ? status::gateClosed : 0));
}

std::uint16_t IoBox::conversion(int channel) const {
  if (channel >= analogChannelCount) return 0;
  return adcCount(sourceVolts(inputs_.channels[channel], channel, nowLocked(), dacs_));
}

void IoBox::writeBoxControl(std::uint8_t value) {
  if (value != command::hold && value != command::sample && value != command::stop) releaseHold();
  Ticks now = nowLocked();
  // What the counters have counted so far stays in them when the box turns to something else.
  for (int timer : {timerA, timerB})
    for (int counter = 0; counter < 3; ++counter)
      if (counts(timer, counter)) timers_[timer].counters[counter].heldPulses = livePulses(timer, counter);
  heldPrescaler_ = prescaler();

  Measurement& m = measurement_;
  Activity before = m.activity;
  switch (value) {
    case command::hold:
      stopSampling();
      m = Measurement{};
      break;
    case command::sample:
      m = Measurement{Activity::Sampling};
      startSampling();
      break;
    case command::stop:
      stopSampling();
      m.activity = Activity::Ended;
      break;
    case command::ready:
      m = Measurement{Activity::Ready};
      break;
    case command::openGate: {
      // The gate opens with the next millisecond tick of counter 0 and lasts counter 1's count of them.
      std::int64_t tick = countLength(timers_[timerA].counters[0]);
      m = Measurement{Activity::Gate, now};
      m.gateOpen = loadedAtA_[0] + ((now - loadedAtA_[0]) / tick + 1) * tick;
      m.gateClose = m.gateOpen + countLength(timers_[timerA].counters[1]) * tick;
      break;
    }
    case command::startCounting:
      m = Measurement{Activity::Counting, now};
      break;
    case command::armPeriod:
      if (before == Activity::Ready)
        m = Measurement{Activity::Period, now};
      else
        m.activity = Activity::Ended;
      break;
    case command::periodStarted:
    case command::phaseStarted:
      m.acknowledged = true;
      break;
    case command::armPhase:
      m = Measurement{Activity::Phase, now};
      break;
    case command::endPhase:
      m.activity = Activity::Ended;
      break;
    default:  // the programs write no other value; the box goes on as it was
      break;
  }
}

// Sampling starts where the clock stands, so that a restart leaves no stretch of the input unsampled:
// the first interrupt of a restart comes a sample period after the last one before it.
void IoBox::startSampling() {
  Ticks start = nowLocked();
  sampling_ = true;
  samplingStart_ = start;
  interruptTime_ = start;
  samplingStartReal_ = RealClock::now();
  runAheadUntil_ = {};
  samplePeriod_ = countLength(timers_[timerA].counters[0]) * countLength(timers_[timerA].counters[1]);
  fired_ = 0;
  changed_.notify_all();
}

void IoBox::stopSampling() {
  if (!sampling_) return;
  base_ = interruptTime_;
  baseReal_ = RealClock::now();
  heldForRestart_ = true;
  sampling_ = false;
  changed_.notify_all();
}

// A read of a register or a measurement after a stop of sampling is no restart: the clock goes on
// from where it stands, without a jump, so that a count over a stretch of real time counts that.
void IoBox::releaseHold() {
  if (sampling_ || !heldForRestart_) return;
  base_ = nowLocked();
  baseReal_ = RealClock::now();
  heldForRestart_ = false;
}

// The port did not pass the interrupt just raised on (its interrupt enable is off): it has not been
// served, so the clock stays at the last one that was, also where sampling stopped meanwhile, and
// the same interrupt comes again a sample period later in real time.
void IoBox::raiseAgainLater() {
  --fired_;
  interruptTime_ = samplingStart_ + static_cast<Ticks>(fired_) * samplePeriod_;
  if (!sampling_ && heldForRestart_) base_ = interruptTime_;
  dueInAPeriod(fired_ + 1);
}

void IoBox::dueInAPeriod(std::uint64_t interrupt) {
  runAheadUntil_ = {};
  Ticks offset = static_cast<Ticks>(interrupt) * samplePeriod_;
  samplingStartReal_ = RealClock::now() + nanoseconds((samplePeriod_ - offset) * nanosecondsPerTick);
}

// Interrupt k is due k sample periods after the start in real time; when the host is late the
// box raises the overdue ones one after the other, each once the last has been served. So that a
// fast rate costs no wake-up for each interrupt, the box wakes for one and then raises those due
// within runAhead at once, each at its own time on the box's clock, as long as their routines run
// at once.
void IoBox::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!sampling_) {
      changed_.wait(lock);
      continue;
    }
    std::uint64_t next = fired_ + 1;
    Ticks offset = static_cast<Ticks>(next) * samplePeriod_;
    auto due = samplingStartReal_ + nanoseconds(offset * nanosecondsPerTick);
    if (RealClock::now() < due && due > runAheadUntil_) {
      changed_.wait_until(lock, due);
      if (RealClock::now() >= due) runAheadUntil_ = due + runAhead;
      continue;
    }
    if (awaitingRoutine_ && stillHeld(lock)) {
      dueInAPeriod(fired_ + 1);
      continue;
    }
    fired_ = next;
    interruptTime_ = samplingStart_ + offset;
    ++raised_;
    lock.unlock();
    ports::AckOutcome outcome = ack_.edge();
    lock.lock();
    // One that the PC's interrupt controller holds while the line is masked runs once it is
    // unmasked, at this interrupt's time, also when that is at a restart of sampling; the next
    // comes only after it.
    awaitingRoutine_ = outcome == ports::AckOutcome::Held;
    if (outcome == ports::AckOutcome::Ignored && fired_ == next) raiseAgainLater();
  }
}

bool IoBox::stillHeld(std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  bool held = ack_.held();
  lock.lock();
  awaitingRoutine_ = held;
  return held;
}

}  // namespace bench
