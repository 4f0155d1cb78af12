#pragma once
// What the terminal shows of the video adapter: the text screen as it is, or a graphics screen drawn
// in symbols over the terminal's whole size, 4:3 as the monitor showed it, with every text still
// to be seen on it written as characters.
#include <cstdint>

#include "pc/terminal/ansi_screen.h"
#include "pc/video.h"

namespace pc {

// The terminal's character grid; cellAspect is a character cell's height over its width.
struct TerminalGrid {
  int columns = textColumns;
  int rows = textRows;
  double cellAspect = 2.0;
};

// The characters that a graphics screen's picture covers.
struct PictureArea {
  int left = 0;
  int top = 0;
  int columns = 0;
  int rows = 0;
};

// As large as the grid allows at 4:3, centred, but never narrower or lower than the screen's text
// needs (80 or 40 columns, 25 rows) where the grid has room for that.
PictureArea pictureArea(const VideoAdapter& v, const TerminalGrid& grid);

Screen screenOfAdapter(const VideoAdapter& v, const TerminalGrid& grid = {});

// The standard colour that a pixel index shows as (the four-colour mode maps through its palette).
std::uint8_t shownColourIndex(const VideoAdapter& v, std::uint8_t index);

}  // namespace pc
