#pragma once
// The texts drawn on a graphics screen that can still be seen on it, and where they go on the
// terminal's grid. A text drawn over, erased with a bar or written again in the background's colour
// no longer shows; what does show is written as characters in its own colour on the colour around
// it. Texts that would share a terminal row are moved to the nearest free rows, so none is lost.
#include <vector>

#include "pc/terminal/adapter_screen.h"

namespace pc {

// A run of characters still to be seen: each with its attribute (its own colour on the one around it).
struct ShownText {
  int x = 0;  // the first character's top left pixel
  int y = 0;
  int width = 0;  // pixels of one character
  int height = 0;
  std::vector<Cell> cells;
};

// In the order of the screen: top to bottom, left to right.
std::vector<ShownText> visibleTexts(const VideoAdapter& v);

void layTexts(const VideoAdapter& v, const std::vector<ShownText>& texts, PictureArea area, Screen& s);

}  // namespace pc
