#include "meter/dmmintro_logo.h"

#include <algorithm>
#include <array>

namespace meter {
namespace {

// Where each frame's lettering stands: it grows upwards and to the left from the small first frame.
struct FrameExtent {
  int height;
  int top;
  int left;
  int right;
};

constexpr std::array<FrameExtent, logoFrameCount> frameExtents{{
    {8, 121, 154, 203},
    {15, 112, 126, 218},
    {22, 103, 94, 211},
    {29, 94, 64, 220},
    {36, 85, 34, 229},
    {43, 76, 4, 238},
}};

// The A gets a slanted leg once the letters are tall enough for the steps to read as a line.
constexpr int firstSlantedFrame = 3;
constexpr int letterCount = 5;

// One letter's cell and the thickness of its strokes.
struct Letter {
  int left;
  int top;
  int right;
  int bottom;
  int stroke;
};

int crossbarTop(const Letter& l) { return l.top + (l.bottom - l.top + 1 - l.stroke) / 2 + 1; }

void addD(const Letter& l, LogoFrame& f) {
  const int s = l.stroke;
  f.bars.push_back({l.left, l.top, l.left + s - 1, l.bottom});
  f.bars.push_back({l.left + s, l.top, l.right - s, l.top + s - 1});
  f.bars.push_back({l.left + s, l.bottom - s + 1, l.right - s, l.bottom});
  f.bars.push_back({l.right - s + 1, l.top + s, l.right, l.bottom - s});
}

void addSquareA(const Letter& l, LogoFrame& f) {
  const int s = l.stroke;
  const int cross = crossbarTop(l);
  f.bars.push_back({l.left, l.top + s, l.left + s - 1, l.bottom});
  f.bars.push_back({l.right - s + 1, l.top + s, l.right, l.bottom});
  f.bars.push_back({l.left + s, l.top, l.right - s, l.top + s - 1});
  f.bars.push_back({l.left + s, cross, l.right - s, cross + s - 1});
}

// The left leg climbs from the bottom left corner to the top of the upright right leg.
void addSlantedA(const Letter& l, LogoFrame& f) {
  const int s = l.stroke;
  const int stepHeight = std::max(2, s / 2);
  const int height = l.bottom - l.top + 1;
  const int steps = (height + stepHeight - 1) / stepHeight;
  const int travel = (l.right - s + 1) - (l.left + s);
  const int cross = crossbarTop(l);
  int crossLeft = l.left;
  for (int step = 0; step < steps; ++step) {
    const int x = l.left + step * travel / std::max(1, steps - 1);
    const int bottom = l.bottom - step * stepHeight;
    const int top = std::max(l.top, bottom - stepHeight + 1);
    f.diagonal.push_back({x, top, x + s - 1, bottom});
    if (top <= cross && cross <= bottom) crossLeft = x + s;
  }
  f.bars.push_back({l.right - s + 1, l.top, l.right, l.bottom});
  f.bars.push_back({crossLeft, cross, l.right - s, cross + s - 1});
}

void addL(const Letter& l, LogoFrame& f) {
  const int s = l.stroke;
  f.bars.push_back({l.left, l.top, l.left + s - 1, l.bottom});
  f.bars.push_back({l.left + s, l.bottom - s + 1, l.right, l.bottom});
}

void addT(const Letter& l, LogoFrame& f) {
  const int s = l.stroke;
  const int stemLeft = (l.left + l.right + 1 - s) / 2;
  f.bars.push_back({l.left, l.top, l.right, l.top + s - 1});
  f.bars.push_back({stemLeft, l.top + s, stemLeft + s - 1, l.bottom});
}

void addO(const Letter& l, LogoFrame& f) {
  const int s = l.stroke;
  f.bars.push_back({l.left, l.top + s, l.left + s - 1, l.bottom - s});
  f.bars.push_back({l.right - s + 1, l.top + s, l.right, l.bottom - s});
  f.bars.push_back({l.left + s, l.top, l.right - s, l.top + s - 1});
  f.bars.push_back({l.left + s, l.bottom - s + 1, l.right - s, l.bottom});
}

}  // namespace

LogoFrame logoFrame(int frame) {
  const FrameExtent& e = frameExtents.at(static_cast<std::size_t>(frame - 1));
  const int width = e.right - e.left + 1;
  const int gap = std::max(1, width / 24);
  const int stroke = std::max(2, (e.height + 2) / 5);
  const int bottom = e.top + e.height - 1;
  // Letter i starts at its share of the width; the last one ends on the frame's right edge.
  auto letter = [&](int i) {
    return Letter{e.left + i * (width + gap) / letterCount, e.top,
                  e.left + (i + 1) * (width + gap) / letterCount - gap - 1, bottom, stroke};
  };
  LogoFrame f;
  addD(letter(0), f);
  if (frame >= firstSlantedFrame)
    addSlantedA(letter(1), f);
  else
    addSquareA(letter(1), f);
  addL(letter(2), f);
  addT(letter(3), f);
  addO(letter(4), f);
  return f;
}

}  // namespace meter
