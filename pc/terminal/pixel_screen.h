#pragma once
// A graphics screen as pixels over its picture area, and the bytes that bring a terminal from one
// frame to the next: only bands of character rows that changed are sent, each cut to the columns
// that changed, so that a trace being drawn costs little on a slow line.
#include <optional>
#include <string>
#include <vector>

#include "pc/terminal/adapter_screen.h"
#include "pc/terminal/pixel_picture.h"

namespace pc {

struct PixelFrame {
  PictureArea area;
  int cellWidth = 0;
  int cellHeight = 0;
  std::vector<Rgb> pixels;  // area.columns * cellWidth by area.rows * cellHeight, row by row
  int width() const { return area.columns * cellWidth; }
  int height() const { return area.rows * cellHeight; }
};

// The area of whole bands.
PictureArea pixelArea(PictureArea area, int cellHeight);

// The screen at 4:3 over the area, each terminal pixel the colour of the screen pixel it falls on.
PixelFrame pixelFrameOf(const VideoAdapter& v, PictureArea area, int cellWidth, int cellHeight);

// Character rows sent as one picture: at least two, and a whole number of sixel rows (six pixels),
// since a sixel picture covers no part of one.
int bandRows(int cellHeight);

// Everything of after when before is missing or differs in size; otherwise its changed bands.
std::string encodePixelChanges(PixelProtocol protocol, const PixelFrame* before, const PixelFrame& after);

}  // namespace pc
