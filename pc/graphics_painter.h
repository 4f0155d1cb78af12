#pragma once
// The painter's settings and the pixel writer that every primitive draws through.
// Internal to the graphics files; programs use pc/graphics.h.
#include <cstdint>

#include "pc/graphics.h"
#include "pc/video.h"

namespace pc::painter {

struct Settings {
  VideoMode mode = VideoMode::Text80x25;
  ViewPort viewPort;
  int colour = 15;
  int background = 0;
  Point position;
  LineSettings line;
  FillSettings fill;
  AspectRatio aspect;
  int magnification = 1;
  HorizJustify horizontal = HorizJustify::Left;
  VertJustify vertical = VertJustify::Top;
};

// The settings for the adapter's current mode; a mode switch made elsewhere resets them.
Settings& settings();
void resetSettings();

int maxColour(VideoMode mode);
// The index that clearing and empty fill paint with.
int backgroundIndex();

// The absolute rectangle (inclusive) that drawing may touch: the view port when clipping is on,
// always cut to the screen. Empty (right < left) in the text mode.
struct Box {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool contains(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool empty() const { return right < left || bottom < top; }
};
Box drawingBox();

// Writes one pixel at an absolute position if the box allows it.
void plot(const Box& box, long long x, long long y, int colour);
// Fills the absolute rectangle (corners in order) cut to the box.
void fillRect(const Box& box, long long left, long long top, long long right, long long bottom, int colour);

// A line between absolute points in the current colour and thickness.
void drawLine(long long x1, long long y1, long long x2, long long y2, std::uint16_t pattern);

// Absolute coordinates of a view-port position.
long long absoluteX(long long x);
long long absoluteY(long long y);

void markChanged();

}  // namespace pc::painter
