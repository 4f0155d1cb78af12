#pragma once
// What the terminal shows of the video adapter: the text screen as it is, or a graphics screen
// shrunk to half-block characters with the texts drawn on it laid over them.
#include "pc/terminal/ansi_screen.h"
#include "pc/video.h"

namespace pc {

Screen screenOfAdapter(const VideoAdapter& v);

}  // namespace pc
