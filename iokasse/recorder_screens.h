#pragma once
// The File-Recorder samples channel 0 to a file while a sweep shows the signal; the File-Player
// sends such a file to DA0 while a strip chart shows it. Both ask for a file name and a rate.
#include <cstdint>

namespace iokasse {

void runFileRecorder();
void runFilePlayer();

// A rate as typed or stepped, kept to what the sampling timer can be programmed with.
std::uint16_t programmableRate(std::int64_t rate);

}  // namespace iokasse
