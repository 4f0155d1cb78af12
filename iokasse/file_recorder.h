#pragma once
// The recorder task: at every sampling interrupt it reads the recorded channels and appends their
// samples to a buffer that goes to the file 32 KB at a time.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "iokasse/recording_format.h"

namespace iokasse {

constexpr int recordableChannels = 16;
constexpr std::size_t recordBufferSize = 32768;

struct RecorderTask {
  std::FILE* file = nullptr;
  std::vector<std::uint8_t> buffer;
  std::atomic<std::uint32_t> total{0};  // bytes recorded since the start, shown by the screen
  SampleFormat format;
  std::uint8_t lastChannel = 0;
  std::array<bool, recordableChannels> recorded{};
  std::array<std::uint16_t, 2> lastValues{};
  std::atomic<bool> writeFailed{false};  // the disk took a block only in part, and recording stopped
};

RecorderTask& recorderTask();

// Creates (or empties) the file; false while the recorder is on or when the file cannot be made.
bool startRecorder(const std::string& name, int lastChannel, int resolution);
void recorderStep();
// Writes what is buffered and closes the file. A recorder that stopped itself has nothing left.
// False when not all that was recorded reached the file (a full disk).
bool stopRecorder();

}  // namespace iokasse
