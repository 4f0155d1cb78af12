// A recording as the player reads it: the first byte chooses the last channel, the second the
// resolution, the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz/work_folder.h"
#include "iokasse/box_driver.h"
#include "iokasse/file_player.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterWorkFolder("recording");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::ofstream("PLAY.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  iokasse::PlayerTask& p = iokasse::playerTask();
  p.daSources = {static_cast<std::uint8_t>(data[0] % 17), static_cast<std::uint8_t>(data[1] % 17)};
  if (!iokasse::startPlayer("play.dat", data[0] % iokasse::playableChannels, 1 + data[1] % 16)) std::abort();
  while (iokasse::boxDriver().tasks.playerOn) iokasse::playerStep();
  iokasse::stopPlayer();
  return 0;
}
