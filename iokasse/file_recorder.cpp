#include "iokasse/file_recorder.h"

#include "iokasse/box_driver.h"
#include "pc/dos_files.h"
#include "pc/file_gate.h"

namespace iokasse {
namespace {

// The buffer is written once it cannot take another 2-byte sample.
constexpr std::size_t flushLevel = recordBufferSize - 1;

bool writeBuffer(RecorderTask& r) {
  std::size_t given = r.buffer.size();
  std::size_t written = std::fwrite(r.buffer.data(), 1, given, r.file);
  r.buffer.clear();
  return written == given;
}

void closeRecording(RecorderTask& r) {
  std::fclose(r.file);
  r.file = nullptr;
  std::vector<std::uint8_t>().swap(r.buffer);
}

}  // namespace

RecorderTask& recorderTask() {
  static RecorderTask task;
  return task;
}

bool startRecorder(const std::string& name, int lastChannel, int resolution) {
  BackgroundTasks& tasks = boxDriver().tasks;
  RecorderTask& r = recorderTask();
  if (tasks.recorderOn || r.file) return false;
  r.file = pc::openGatedStream(pc::hostFileName(name), pc::FileUse::Create);
  if (!r.file) return false;
  // Unbuffered, so that a block the system took is on disk even if a later one fails.
  std::setvbuf(r.file, nullptr, _IONBF, 0);
  r.buffer.clear();
  r.buffer.reserve(recordBufferSize);
  r.total = 0;
  r.writeFailed = false;
  r.lastChannel = static_cast<std::uint8_t>(lastChannel);
  applyResolution(r.format, resolution);
  tasks.recorderOn = true;
  return true;
}

void recorderStep() {
  RecorderTask& r = recorderTask();
  std::uint16_t last = 0;
  for (int i = 0; i <= r.lastChannel && i < recordableChannels; ++i) {
    if (!r.recorded[i]) continue;
    // A short write means the disk took no more: what it took stays, and recording ends.
    if (r.buffer.size() >= flushLevel && !writeBuffer(r)) {
      r.writeFailed = true;
      boxDriver().tasks.recorderOn = false;
      closeRecording(r);
      return;
    }
    last = appendSample(r.buffer, readAdc(static_cast<std::uint8_t>(i)), r.format);
    if (i < 2) r.lastValues[i] = last;
    r.total += static_cast<std::uint32_t>(r.format.bytesPerSample);
  }
  // The sweep draws the display value as a row from the top, so higher voltages go higher.
  boxDriver().displayValue = static_cast<std::uint16_t>(fullScaleSample(r.format) - last);
}

bool stopRecorder() {
  // The interrupt may be inside a step; the file goes only once it is out.
  ports::disableInterrupts();
  boxDriver().tasks.recorderOn = false;
  ports::enableInterrupts();
  RecorderTask& r = recorderTask();
  if (!r.file) return !r.writeFailed;
  r.writeFailed = !writeBuffer(r);
  closeRecording(r);
  return !r.writeFailed;
}

}  // namespace iokasse
