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

// Pixels of a frame: the screen's picture lies at left, top.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct PixelFrame {
  PictureArea area;  // the cells the frame covers, whole bands of them
  int cellWidth = 0;
  int cellHeight = 0;
  PixelRect picture;
  std::vector<Rgb> pixels;  // area.columns * cellWidth by area.rows * cellHeight, row by row
  int width() const { return area.columns * cellWidth; }
  int height() const { return area.rows * cellHeight; }
};

// The largest 4:3 rectangle inside width x height pixels, centred.
PixelRect monitorShape(int width, int height);

// Where the screen goes at 4:3, as large as columns x rows cells allow and centred in them; no pixels.
PixelFrame pixelFramePlace(int columns, int rows, int cellWidth, int cellHeight);

// The screen over the frame's picture, black around it.
PixelFrame pixelFrameOf(const VideoAdapter& v, int columns, int rows, int cellWidth, int cellHeight);

// Character rows sent as one picture: at least two, and a whole number of sixel rows (six pixels),
// since a sixel picture covers no part of one.
int bandRows(int cellHeight);

// Everything of after when before is missing or differs in size; otherwise its changed bands. A
// band wider than the limit goes in pieces of whole cells.
std::string encodePixelChanges(PixelProtocol protocol, const PixelFrame* before, const PixelFrame& after,
                               PictureLimit limit = {});

}  // namespace pc
