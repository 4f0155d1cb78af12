#pragma once
// The two-channel table-lookup generator. At every sampling interrupt each channel moves its phase
// on by its step through a cosine table and sends the table value to its D/A converter (channel 0
// to DA0, channel 1 to DA1). It runs on its own interrupt routine in place of the box dispatcher.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace iokasse {

constexpr int ddsChannelCount = 2;
constexpr std::uint16_t ddsTableLength = 10000;

enum class DdsMode : std::uint8_t { OnePeriod = 0, Continuous = 1, Silent = 2 };

// The interrupt reads step and mode while the screen changes them, one store each.
struct DdsChannel {
  std::uint16_t length = ddsTableLength;
  std::vector<std::uint16_t> table;  // length + 1 entries
  int frequency = 0;                 // Hz
  std::atomic<std::uint16_t> phase{0};
  std::atomic<std::uint16_t> step{0};
  std::atomic<DdsMode> mode{DdsMode::Silent};
};

struct SineGenerator {
  std::uint16_t rate = 0;  // Hz, common to both channels
  std::array<DdsChannel, ddsChannelCount> channels;
};

SineGenerator& sineGenerator();

void setDdsRate(std::uint16_t rate);
// table[k] = round(cos(2 pi k / N) * 1500 + 2048) for k = 0..N.
void buildWaveTable(int channel);
// Phase back to 0.
void setDdsChannel(int channel, int frequency, DdsMode mode);
// Phase and mode go on as they are.
void setDdsFrequency(int channel, int frequency);
// The step is a 16-bit count of table entries per interrupt: a frequency whose step does not fit
// is one the generator cannot make.
bool ddsCanMake(int channel, int frequency);

// One interrupt's worth: both phases advanced, a single period ended, and the table value of each
// channel still sounding.
struct DdsOutputs {
  std::optional<std::uint16_t> da0;
  std::optional<std::uint16_t> da1;
};
DdsOutputs advanceDds();

// Put the generator's routine on the box's vector and sample at its rate; stopDds gives the vector
// back to the dispatcher and silences both channels.
void startDds();
void stopDds();
void ddsInterrupt();

}  // namespace iokasse
