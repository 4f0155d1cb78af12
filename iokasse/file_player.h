#pragma once
// The player task: at every sampling interrupt it takes the next frame of a recording, block by
// block from the file, and sends the chosen channels' samples to the D/A converters.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "iokasse/recording_format.h"

namespace iokasse {

constexpr std::uint8_t noDaSource = 255;
constexpr int playableChannels = 16;
constexpr std::size_t playBlockSize = 32768;

struct PlayerTask {
  std::FILE* file = nullptr;
  std::vector<std::uint8_t> buffer;
  std::size_t count = 0;     // bytes of the block read
  std::size_t position = 0;  // next byte of the block
  SampleFormat format;
  std::uint8_t lastChannel = 0;
  std::array<std::int16_t, playableChannels> samples{};
  std::array<std::uint8_t, 2> daSources{noDaSource, noDaSource};  // channel sent to DA0, DA1
  std::atomic<std::uint32_t> framesPlayed{0};  // since the start, for the screen to follow
};

PlayerTask& playerTask();

// Opens the recording (its name in any case); false while the player is on or when there is no such file.
bool startPlayer(const std::string& name, int lastChannel, int resolution);
void playerStep();
void stopPlayer();

}  // namespace iokasse
