#include "iokasse/sine_generator.h"

#include <cmath>
#include <numbers>

#include "iokasse/box_driver.h"
#include "pc/numtext.h"
#include "ports/interrupt_controller.h"

namespace iokasse {

SineGenerator& sineGenerator() {
  static SineGenerator generator;
  return generator;
}

void setDdsRate(std::uint16_t rate) { sineGenerator().rate = rate; }

void buildWaveTable(int channel) {
  DdsChannel& c = sineGenerator().channels[channel];
  c.table.assign(c.length + 1, 0);
  for (int k = 0; k <= c.length; ++k) {
    // The wave swings between 548 and 3548 around 2048, inside the 12-bit range.
    double wave = std::cos(2 * std::numbers::pi * k / c.length) * 1500 + 2048;
    c.table[k] = static_cast<std::uint16_t>(pc::roundHalfAway(wave));
  }
}

namespace {

// A negative frequency steps backwards through the table: by the table length less its positive
// step, taken modulo the length. As the cosine is even, its wave is that of its positive.
std::int64_t roundedStep(const DdsChannel& c, int frequency) {
  return pc::roundHalfAway(static_cast<double>(c.length) / sineGenerator().rate * frequency);
}

std::uint16_t stepFor(const DdsChannel& c, int frequency) {
  std::int64_t rounded = roundedStep(c, frequency);
  if (rounded >= 0) return static_cast<std::uint16_t>(rounded);
  return static_cast<std::uint16_t>((c.length - -rounded % c.length) % c.length);
}

// Returns the table value to send, or nothing while the channel is silent.
std::optional<std::uint16_t> advanceChannel(DdsChannel& c) {
  // A phase and a step near the top of their 16 bits add up past them.
  std::uint32_t phase = std::uint32_t{c.phase.load(std::memory_order_relaxed)} + c.step.load(std::memory_order_relaxed);
  if (phase >= c.length && c.mode.load(std::memory_order_relaxed) == DdsMode::OnePeriod) {
    c.mode.store(DdsMode::Silent, std::memory_order_relaxed);
  }
  phase %= c.length;
  c.phase.store(static_cast<std::uint16_t>(phase), std::memory_order_relaxed);
  if (c.mode.load(std::memory_order_relaxed) == DdsMode::Silent) return std::nullopt;
  return c.table[phase];
}

}  // namespace

void setDdsChannel(int channel, int frequency, DdsMode mode) {
  DdsChannel& c = sineGenerator().channels[channel];
  c.frequency = frequency;
  c.phase.store(0);
  c.step.store(stepFor(c, frequency));
  // Stored last, so that a silent channel stays silent until its new step is in place.
  c.mode.store(mode);
}

void setDdsFrequency(int channel, int frequency) {
  DdsChannel& c = sineGenerator().channels[channel];
  c.frequency = frequency;
  c.step.store(stepFor(c, frequency));
}

bool ddsCanMake(int channel, int frequency) {
  std::int64_t step = roundedStep(sineGenerator().channels[channel], frequency);
  return step >= -0xFFFF && step <= 0xFFFF;
}

DdsOutputs advanceDds() {
  auto& channels = sineGenerator().channels;
  DdsOutputs out;
  out.da0 = advanceChannel(channels[0]);
  out.da1 = advanceChannel(channels[1]);
  return out;
}

}  // namespace iokasse

namespace iokasse {

void startDds() {
  stopSampling();
  ports::disableInterrupts();
  ports::setInterruptVector(ports::vectorOfIrq(boxDriver().irq), ddsInterrupt);
  ports::enableInterrupts();
  startSampling(sineGenerator().rate);
}

void stopDds() {
  stopSampling();
  for (DdsChannel& c : sineGenerator().channels) c.mode.store(DdsMode::Silent);
}

void ddsInterrupt() {
  DdsOutputs out = advanceDds();
  if (out.da0) writeDac0High(*out.da0);
  if (out.da1) writeDac1High(*out.da1);
  // Without this the interrupt controller would hold back further interrupts of this line.
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

}  // namespace iokasse
