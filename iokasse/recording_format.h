#pragma once
// The recorder's file: a bare stream of samples, one frame per sampling interrupt with the
// recorded channels in ascending order. Samples are the reading's upper 8 bits, or the reading
// times a multiplier as a 16-bit word, high byte first.
#include <cstdint>
#include <vector>

namespace iokasse {

struct SampleFormat {
  int bytesPerSample = 1;
  int multiplier = 1;  // 2-byte samples: the factor on recording, the divider on playback
};

// Resolutions 1..8 give single bytes, 12..16 words scaled by 1..16; 9..11 give words and keep the
// scale of the previous start.
void applyResolution(SampleFormat& format, int resolution);

// The sample of a full-scale reading.
std::uint16_t fullScaleSample(const SampleFormat& format);

// Appends the sample of one reading to bytes; returns the value recorded.
std::uint16_t appendSample(std::vector<std::uint8_t>& bytes, std::uint16_t reading, const SampleFormat& format);

// The value a sample plays back as; bytes points at its first byte.
std::int16_t playedSample(const std::uint8_t* bytes, const SampleFormat& format);

}  // namespace iokasse
