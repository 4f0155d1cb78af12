/*
 * Converts converter readings to the bytes of a recording and back. applyResolution sets the
 * sample size and multiplier, and appendSample and playedSample both work from them, so a file
 * plays back rightly with the format it was recorded in.
 */
#include "iokasse/recording_format.h"

namespace iokasse {

void applyResolution(SampleFormat& format, int resolution) {
  if (resolution <= 8) {
    format.bytesPerSample = 1;
    return;
  }
  format.bytesPerSample = 2;
  if (resolution >= 12 && resolution <= 16) format.multiplier = 1 << (resolution - 12);
}

std::uint16_t fullScaleSample(const SampleFormat& format) {
  constexpr std::uint16_t fullScaleReading = 4095;
  if (format.bytesPerSample == 1) return fullScaleReading >> 4;
  // The largest multiplier, 16, gives 4095 * 16 = 65520, which still fits the 16-bit word.
  return static_cast<std::uint16_t>(fullScaleReading * format.multiplier);
}

std::uint16_t appendSample(std::vector<std::uint8_t>& bytes, std::uint16_t reading, const SampleFormat& format) {
  if (format.bytesPerSample == 1) {
    auto value = static_cast<std::uint8_t>(reading >> 4);
    bytes.push_back(value);
    return value;
  }
  auto value = static_cast<std::uint16_t>(reading * format.multiplier);
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  return value;
}

std::int16_t playedSample(const std::uint8_t* bytes, const SampleFormat& format) {
  // The four bits dropped on recording come back as zeros: 4095 is stored as 255 and plays as
  // 4080.
  if (format.bytesPerSample == 1) return static_cast<std::int16_t>(bytes[0] << 4);
  auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
  return static_cast<std::int16_t>(word / format.multiplier);
}

}  // namespace iokasse
