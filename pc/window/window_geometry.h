#pragma once
// How large the window shows a screen: as the 4:3 monitor showed it, so that 640x350 and 320x200
// get tall pixels and 640x480 stays as it is, or with square pixels when LABKIT_PIXELS=square.
#include <optional>
#include <string_view>

namespace pc {

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

PictureSize shownSize(PictureSize picture, bool squarePixels);
// The largest whole scale, at least 1, at which size fits in space.
int fittingScale(PictureSize size, PictureSize space);
// The scale a window opens at: the chosen one where size fits space at it, else the largest whole
// scale that fits.
int openingScale(std::optional<int> chosen, PictureSize size, PictureSize space);
// LABKIT_WINDOW_SCALE: a whole number from 1 to 16, or nothing.
std::optional<int> windowScaleSetting(std::string_view text);
// LABKIT_PIXELS: "square" for the square pixels of the screen memory.
bool squarePixelsSetting(std::string_view text);

}  // namespace pc
