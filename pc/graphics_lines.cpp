// Straight lines: styled, normal or triple width, clipped without walking the parts outside.
#include <algorithm>
#include <cstdlib>

#include "pc/graphics.h"
#include "pc/graphics_painter.h"

namespace pc {
namespace {

// In a very long line i and twiceMinor can reach about 2^32 and 2^33, and their product of 2^65
// does not fit in 64 bits.
__extension__ typedef __int128 Wide;

// Read from bit 15 down, the dotted pattern is two pixels on and two off, repeated four times.
constexpr std::uint16_t dottedPattern = 0xCCCC;
constexpr std::uint16_t centerPattern = 0xFC78;
constexpr std::uint16_t dashedPattern = 0xF8F8;

// Leaves the change counter to the callers, so a rectangle or polygon counts as one change.
void drawRelativeLine(int x1, int y1, int x2, int y2) {
  painter::drawLine(painter::absoluteX(x1), painter::absoluteY(y1), painter::absoluteX(x2), painter::absoluteY(y2),
                    painter::settings().line.pattern);
}

}  // namespace

namespace painter {

// Steps i = 0..n along the longer axis; the shorter axis follows the rounded exact line.
void drawLine(long long x1, long long y1, long long x2, long long y2, std::uint16_t pattern) {
  const painter::Settings& s = painter::settings();
  const painter::Box box = painter::drawingBox();
  if (box.empty()) return;
  const long long dx = x2 - x1;
  const long long dy = y2 - y1;
  // With the longer axis as the one stepped along, the other moves at most one pixel per step and
  // the line has no gaps. Equal lengths count as x.
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long majorStart = xMajor ? x1 : y1;
  const long long minorStart = xMajor ? y1 : x1;
  const long long majorDelta = xMajor ? dx : dy;
  const long long minorDelta = xMajor ? dy : dx;
  const long long n = std::llabs(majorDelta);
  const int majorSign = majorDelta < 0 ? -1 : 1;
  const int minorSign = minorDelta < 0 ? -1 : 1;

  // Only the steps whose major coordinate lies inside the box can show.
  const long long boxLow = xMajor ? box.left : box.top;
  const long long boxHigh = xMajor ? box.right : box.bottom;
  // The step numbers at which the line enters and leaves the box. From x -1000 to 1000 with a box
  // of 0..639, first is 1000 and last 1639 of n = 2000; drawn the other way they are 361 and 1000.
  // A line that misses the box along this axis gets first > last and no steps.
  long long first = majorSign > 0 ? boxLow - majorStart : majorStart - boxHigh;
  long long last = majorSign > 0 ? boxHigh - majorStart : majorStart - boxLow;
  first = std::max(first, 0LL);
  last = std::min(last, n);

  const int halfWidth = s.line.thickness == thickWidth ? 1 : 0;
  const Wide twiceMinor = 2 * static_cast<Wide>(std::llabs(minorDelta));
  const Wide twiceN = 2 * static_cast<Wide>(n);
  for (long long i = first; i <= last; ++i) {
    // i counts from the true start of the line, so clipping does not shift the pattern: entering
    // at step 1000 tests bit 15 - 1000 % 16 = 7.
    if ((pattern & (0x8000 >> (i % 16))) == 0) continue;
    // This is i * |minorDelta| / n rounded to the nearest whole number. With n = 10 and a minor
    // delta of 4, step 3 gives (3 * 8 + 10) / 20 = 1 for the exact 1.2. A single point has n = 0
    // and must skip the division.
    const long long offset = n == 0 ? 0 : static_cast<long long>((i * twiceMinor + n) / twiceN);
    const long long major = majorStart + majorSign * i;
    const long long minor = minorStart + minorSign * offset;
    for (int w = -halfWidth; w <= halfWidth; ++w) {
      if (xMajor) painter::plot(box, major, minor + w, s.colour);
      else painter::plot(box, minor + w, major, s.colour);
    }
  }
}

}  // namespace painter

std::uint16_t linePattern(LineStyle style, std::uint16_t userPattern) {
  switch (style) {
    case LineStyle::Solid: return 0xFFFF;
    case LineStyle::Dotted: return dottedPattern;
    case LineStyle::Center: return centerPattern;
    case LineStyle::Dashed: return dashedPattern;
    case LineStyle::UserBit: return userPattern;
  }
  return 0xFFFF;
}

void setLineStyle(LineStyle style, std::uint16_t userPattern, int thickness) {
  // The pattern is worked out here, so drawing needs no look at the style. A thickness other than
  // thickWidth falls back to normalWidth.
  painter::settings().line = {style, linePattern(style, userPattern),
                              thickness == thickWidth ? thickWidth : normalWidth};
}

LineSettings getLineSettings() { return painter::settings().line; }

void line(int x1, int y1, int x2, int y2) {
  drawRelativeLine(x1, y1, x2, y2);
  painter::markChanged();
}

void lineTo(int x, int y) {
  Point& position = painter::settings().position;
  line(position.x, position.y, x, y);
  // The position moves even when the line was clipped away, so a chain of lines may leave the
  // screen and come back.
  position = {x, y};
}

void lineRel(int dx, int dy) {
  const Point from = painter::settings().position;
  lineTo(from.x + dx, from.y + dy);
}

void rectangle(int left, int top, int right, int bottom) {
  // For corners given in order, the sides run left to right and top to bottom, so opposite sides
  // start the line pattern at the same end.
  drawRelativeLine(left, top, right, top);
  drawRelativeLine(right, top, right, bottom);
  drawRelativeLine(left, bottom, right, bottom);
  drawRelativeLine(left, top, left, bottom);
  painter::markChanged();
}

void drawPoly(std::span<const Point> points) {
  // Starting at 1 pairs each point with the one before it; with no points or a single one nothing
  // is drawn.
  for (std::size_t i = 1; i < points.size(); ++i)
    drawRelativeLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  painter::markChanged();
}

}  // namespace pc
