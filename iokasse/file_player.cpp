#include "iokasse/file_player.h"

#include <cstdio>

#include "iokasse/box_driver.h"
#include "pc/dos_files.h"
#include "pc/file_gate.h"

namespace iokasse {
namespace {

// DOS names are case-blind: a recording made as REC.DAT plays as rec.dat. Only a regular file is
// a recording: a read of anything else could hold the box's interrupt.
std::FILE* openRecording(const std::string& name) {
  pc::FileLookup found = pc::findDosFile(name);
  if (found.result != pc::LookupResult::Found) return nullptr;
  return pc::openGatedStream(found.path, pc::FileUse::Read);
}

void closePlayback(PlayerTask& p) {
  std::fclose(p.file);
  p.file = nullptr;
  std::vector<std::uint8_t>().swap(p.buffer);
}

bool nextBlock(PlayerTask& p) {
  p.count = std::fread(p.buffer.data(), 1, p.buffer.size(), p.file);
  p.position = 0;
  return p.count > 0;
}

}  // namespace

PlayerTask& playerTask() {
  static PlayerTask task;
  return task;
}

bool startPlayer(const std::string& name, int lastChannel, int resolution) {
  BackgroundTasks& tasks = boxDriver().tasks;
  PlayerTask& p = playerTask();
  if (tasks.playerOn || p.file) return false;
  p.file = openRecording(name);
  if (!p.file) return false;
  p.buffer.assign(playBlockSize, 0);
  p.count = 0;
  p.position = 0;
  p.lastChannel = static_cast<std::uint8_t>(lastChannel);
  p.framesPlayed = 0;
  applyResolution(p.format, resolution);
  tasks.playerOn = true;
  return true;
}

void playerStep() {
  PlayerTask& p = playerTask();
  for (int i = 0; i <= p.lastChannel && i < playableChannels; ++i) {
    if (p.position >= p.count && !nextBlock(p)) {
      boxDriver().tasks.playerOn = false;
      closePlayback(p);
      return;
    }
    p.samples[i] = playedSample(&p.buffer[p.position], p.format);
    p.position += static_cast<std::size_t>(p.format.bytesPerSample);
  }
  p.framesPlayed.fetch_add(1);
  auto [da0, da1] = p.daSources;
  if (da0 < playableChannels) writeDac0(static_cast<std::uint16_t>(p.samples[da0]));
  if (da1 < playableChannels) writeDac1(static_cast<std::uint16_t>(p.samples[da1]));
  if (da0 < playableChannels) boxDriver().displayValue = static_cast<std::uint16_t>(4096 - p.samples[da0]);
}

void stopPlayer() {
  // The interrupt may be inside a step; the file goes only once it is out.
  ports::disableInterrupts();
  boxDriver().tasks.playerOn = false;
  ports::enableInterrupts();
  PlayerTask& p = playerTask();
  if (p.file) closePlayback(p);
}

}  // namespace iokasse
