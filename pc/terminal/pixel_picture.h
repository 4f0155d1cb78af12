#pragma once
// Pixels in a terminal's own picture protocol: the kitty graphics protocol and iTerm2's inline
// images made by libchafa, or sixels. A picture is drawn at the cursor and covers whole cells.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/video.h"

namespace pc {

enum class PixelProtocol { Kitty, Sixel, Iterm };

// LABKIT_TERMINAL_GRAPHICS: "kitty", "sixel", "iterm", or "symbols" (nothing: no pixels).
struct GraphicsChoice {
  bool chosen = false;  // false: find out what the terminal shows
  std::optional<PixelProtocol> protocol;
};
GraphicsChoice graphicsSetting(std::string_view text);

// The largest picture a terminal shows (xterm shows none larger than its maxGraphicSize).
struct PictureLimit {
  int width = 1000;
  int height = 1000;
};

// RGB pixels, row by row, of exactly columns x cellWidth by rows x cellHeight, so that nothing
// is resampled on the way.
struct PixelBlock {
  int columns = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  std::vector<Rgb> pixels;
};

std::string encodePixels(PixelProtocol protocol, const PixelBlock& block);

}  // namespace pc
