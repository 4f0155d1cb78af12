#pragma once
// The I/O box of the bench: an 8255, two 8254 timers on a 4 MHz clock with a divide-by-64
// prescaler in front of counter 2 of timer A, a 12-bit A/D converter behind a 17-channel
// multiplexer, two 12-bit D/A converters, a status and a control byte, and the ACK interrupt at
// the rate programmed in timer A. The PC reaches it through the pins of a parallel port only: an
// address byte latched by STROBE, writes strobed by AUTOFD and SELECTIN, and reads four bits at a
// time on the status lines while INIT is high.
//
// The box keeps a virtual clock. While it interrupts, the k-th interrupt and everything read
// until the next one happen at k sample periods after the start, however late the host runs the
// handlers; the box raises the next interrupt only once the last one has been served (one that the
// port's interrupt enable held back comes again a period later; one that waits in the PC's
// interrupt controller while the line is masked runs at its own time once unmasked), and runs ahead
// without pause until it has caught up with real time; while its interrupts are answered it may
// also run up to a millisecond ahead of real time. When sampling stops, the clock goes on from the
// last interrupt with real time, and a new start takes it from there.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/box_ppi.h"
#include "bench/box_signals.h"
#include "bench/box_timer.h"
#include "ports/parallel_line.h"

namespace bench {

// One output of a D/A converter at the virtual time it was written.
struct DaSample {
  Ticks time = 0;
  int converter = 0;  // 0 for DA0, 1 for DA1
  std::uint16_t value = 0;
};

class IoBox {
 public:
  using DaSink = std::function<void(const DaSample&)>;

  explicit IoBox(const BoxInputs& inputs);
  ~IoBox();
  IoBox(const IoBox&) = delete;
  IoBox& operator=(const IoBox&) = delete;

  // The parallel port's side, in pin levels as the connector shows them.
  void startInterrupts(ports::AckWatch ack);
  void stopInterrupts();
  void writeData(std::uint8_t pins);
  void writeControl(std::uint8_t pins);
  std::uint8_t readStatus();

  // The bench's side.
  void setInputs(const BoxInputs& inputs);
  Ticks now();
  std::uint64_t interruptsRaised();
  // Every D/A output from now on goes to the record that daRecord() returns, and to the sink.
  void keepDaRecord();
  void setDaSink(DaSink sink);
  std::vector<DaSample> daRecord();

 private:
  enum class Activity { Hold, Sampling, Ready, Gate, Counting, Period, Phase, Ended };

  struct Measurement {
    Activity activity = Activity::Hold;
    Ticks armedAt = 0;
    Ticks gateOpen = 0, gateClose = 0;
    bool gateSeenOpen = false;
    bool acknowledged = false;
  };

  Ticks nowLocked() const;
  void strobeAddress();
  void startRead();
  void writeStrobe();
  void dacStrobe();
  std::uint8_t nibble() const;

  void writeTimerRegister(int reg, std::uint8_t value);
  std::uint8_t readTimerRegister(int reg);
  std::int64_t livePulses(int timer, int counter) const;
  bool counts(int timer, int counter) const;
  std::int64_t prescalerInput() const;  // pulses that reached the prescaler
  std::uint8_t prescaler() const;
  std::uint8_t statusByte();
  std::uint16_t conversion(int channel) const;
  void writeBoxControl(std::uint8_t value);
  void startSampling();
  void stopSampling();
  void releaseHold();
  void emitDa(int converter);
  void raiseAgainLater();
  void dueInAPeriod(std::uint64_t interrupt);
  bool stillHeld(std::unique_lock<std::mutex>& lock);

  void run();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  BoxInputs inputs_;

  // Pins and the read cycle.
  std::uint8_t data_ = 0;
  std::uint8_t asserted_ = 0;  // control lines in their active sense, as the PC's register names them
  std::uint8_t address_ = 0;
  bool reading_ = false;
  std::uint16_t readValue_ = 0;
  int nibbleIndex_ = 0;

  // The chips.
  Ppi ppi_;
  std::array<TimerChip, 2> timers_;
  std::array<Ticks, 2> loadedAtA_{};  // when counters 0 and 1 of timer A last took a count
  std::array<std::uint8_t, 2> dacLow_{};
  std::array<std::uint16_t, 2> dacs_{};
  std::uint8_t heldPrescaler_ = 0;
  Measurement measurement_;

  // The clock.
  using RealClock = std::chrono::steady_clock;
  Ticks base_ = 0;
  RealClock::time_point baseReal_;
  bool heldForRestart_ = false;  // stopped after sampling, standing at its last sample for a while
  bool sampling_ = false;
  Ticks samplingStart_ = 0;
  RealClock::time_point samplingStartReal_;
  Ticks samplePeriod_ = 1;
  std::uint64_t fired_ = 0;  // interrupts since sampling started
  Ticks interruptTime_ = 0;
  std::uint64_t raised_ = 0;
  RealClock::time_point runAheadUntil_;
  bool awaitingRoutine_ = false;  // of the last interrupt, held by the PC's interrupt controller

  bool keepRecord_ = false;
  std::vector<DaSample> record_;
  DaSink sink_;

  ports::AckWatch ack_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace bench
