/*
 * Checks how 12-bit readings are packed into recorded samples of one or two bytes and turned back
 * for playing. applyResolution sets up the format that appendSample and playedSample then share,
 * so it has to be called first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "iokasse/recording_format.h"

namespace iokasse {
namespace {

TEST(RecordingFormat, ResolutionChoosesBytesAndScale) {
  struct Case {
    int resolution;
    int bytes;
    int multiplier;
  };
  // From 12 bits up the multiplier doubles with each bit, from 1 at 12 to 16 at 16. It isn't
  // checked for single bytes.
  const Case cases[] = {{1, 1, 1}, {8, 1, 1}, {12, 2, 1}, {13, 2, 2}, {14, 2, 4}, {15, 2, 8}, {16, 2, 16}};
  for (const Case& c : cases) {
    SampleFormat format;
    applyResolution(format, c.resolution);
    EXPECT_EQ(format.bytesPerSample, c.bytes) << c.resolution;
    if (c.bytes == 2) {
      EXPECT_EQ(format.multiplier, c.multiplier) << c.resolution;
    }
  }
}

TEST(RecordingFormat, ResolutionsBelowTwelveWordsKeepThePreviousScale) {
  SampleFormat format;
  applyResolution(format, 14);
  // 10 bits still takes two bytes but leaves the multiplier of 4 from the call before.
  applyResolution(format, 10);
  EXPECT_EQ(format.bytesPerSample, 2);
  EXPECT_EQ(format.multiplier, 4);
}

TEST(RecordingFormat, ByteSamplesAreTheUpperEightBits) {
  SampleFormat format;
  applyResolution(format, 8);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(appendSample(bytes, 4095, format), 0xFF);
  appendSample(bytes, 0x123, format);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0x12}));
  EXPECT_EQ(playedSample(&bytes[0], format), 4080);
  // 0x123 is stored as 0x12 and comes back as 0x120, without its lowest four bits.
  EXPECT_EQ(playedSample(&bytes[1], format), 0x120);
}

TEST(RecordingFormat, WordSamplesHighByteFirstAndPlayedAsSignedDivision) {
  SampleFormat format;
  applyResolution(format, 16);
  std::vector<std::uint8_t> bytes;
  appendSample(bytes, 4095, format);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xF0}));
  // 4095 * 16 is 0xFFF0, which read as a signed word is -16, and -16 / 16 is -1.
  EXPECT_EQ(playedSample(bytes.data(), format), -1);

  applyResolution(format, 12);
  bytes.clear();
  appendSample(bytes, 0xABC, format);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x0A, 0xBC}));
  EXPECT_EQ(playedSample(bytes.data(), format), 0xABC);
}

}  // namespace
}  // namespace iokasse
