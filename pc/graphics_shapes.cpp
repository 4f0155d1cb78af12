// Filled bars, circles, arcs and pie slices.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "pc/graphics.h"
#include "pc/graphics_painter.h"

namespace pc {
namespace {

// An empty fill still paints, in the background index, so an empty bar or pie slice wipes what
// lies under it.
int fillIndex() {
  const FillSettings& fill = painter::settings().fill;
  return fill.pattern == FillPattern::Empty ? painter::backgroundIndex() : fill.colour;
}

// An ellipse of pixels: the rows -ry..ry around the centre, each reaching halfWidth(d) to both
// sides. Taking the radii half a pixel wider gives small circles flat tops instead of spikes.
struct Ellipse {
  long long rx = 0;
  long long ry = 0;
  long long halfWidth(long long d) const {
    d = std::llabs(d);
    // Rows beyond the ellipse answer -1, not 0, so that outline can tell "no pixels" from "one
    // pixel".
    if (d > ry) return -1;
    const double v = static_cast<double>(d) / (static_cast<double>(ry) + 0.5);
    // With rx = ry = 3 and d = 3, v is 3 / 3.5 = 0.857 and the result floor(3.5 * 0.515) = 1, so
    // the top row is three pixels wide. Radius 0 gives a single pixel.
    return static_cast<long long>(std::floor((static_cast<double>(rx) + 0.5) * std::sqrt(1.0 - v * v)));
  }
  // Direction of a pixel offset in degrees, 0..360, measured on the circle the ellipse stretches.
  double angle(long long x, long long d) const {
    // Rows grow downwards, so d is negated to make angles run counter-clockwise from the right.
    // Dividing by the radii undoes the stretching. The centre pixel comes out as angle 0.
    const double a = std::atan2(-static_cast<double>(d) / (static_cast<double>(ry) + 0.5),
                                static_cast<double>(x) / (static_cast<double>(rx) + 0.5));
    const double degrees = a * 180.0 / std::numbers::pi;
    // atan2 gives -180..180; the lower half is moved up, so -90 becomes 270.
    return degrees < 0 ? degrees + 360.0 : degrees;
  }
};

// Only the vertical radius is scaled: radius 12 with an aspect of 5 to 6 gives 10 rows above and
// below the centre.
Ellipse ellipseFor(long long radius) {
  const AspectRatio aspect = painter::settings().aspect;
  return {radius, std::llround(static_cast<double>(radius) * aspect.xAspect / aspect.yAspect)};
}

// A counter-clockwise run of size degrees from start; the default is the full circle.
struct Sweep {
  double start = 0;
  double size = 360;
  bool whole() const { return size >= 360; }
  bool covers(double angle) const {
    // The added 720 keeps the argument positive, because fmod would return a negative remainder
    // that passes the test below. For start 300 and size 120, angle 30 gives 450, then 90, and is
    // covered. The small margin there absorbs rounding at the end angle.
    const double from = std::fmod(angle - start + 720.0, 360.0);
    return from <= size + 1e-9;
  }
};

Sweep sweepFor(int startAngle, int endAngle) {
  long long size = static_cast<long long>(endAngle) - startAngle;
  // Only a negative difference wraps: 300 to 60 is -240 and becomes 120. Equal angles keep size 0,
  // while 0 to 360 stays 360 and counts as whole.
  if (size < 0) size = (size % 360 + 360) % 360;
  const int start = (startAngle % 360 + 360) % 360;
  return {static_cast<double>(start), static_cast<double>(size)};
}

// Calls span(d, y, lo, hi) for each row of e that the box can show: d the row's offset from the
// centre, y its absolute row, lo..hi the column offsets from cx that the box allows.
template <typename RowSpan>
void forEachRow(const painter::Box& box, long long cx, long long cy, const Ellipse& e, RowSpan span) {
  // Cutting the rows first bounds the loop by the box height however large the radius is; an empty
  // box yields no rows.
  const long long first = std::max(-e.ry, box.top - cy);
  const long long last = std::min(e.ry, box.bottom - cy);
  for (long long d = first; d <= last; ++d) span(d, cy + d, box.left - cx, box.right - cx);
}

// Paints columns from..to of one row, given as offsets from cx, testing each pixel's angle unless
// the sweep is whole. A run that lies outside lo..hi paints nothing.
void paintRun(const painter::Box& box, long long cx, long long y, long long from, long long to, long long lo,
              long long hi, int colour, const Ellipse& e, long long d, const Sweep& sweep) {
  from = std::max(from, lo);
  to = std::min(to, hi);
  for (long long x = from; x <= to; ++x)
    if (sweep.whole() || sweep.covers(e.angle(x, d))) painter::plot(box, cx + x, y, colour);
}

// The pixels inside the ellipse with a neighbour outside it.
void outline(const painter::Box& box, long long cx, long long cy, const Ellipse& e, const Sweep& sweep, int colour) {
  forEachRow(box, cx, cy, e, [&](long long d, long long y, long long lo, long long hi) {
    const long long edge = e.halfWidth(d);
    const long long outer = e.halfWidth(std::llabs(d) + 1);
    // The run starts at the first column the next row outwards does not cover, but never past the
    // edge, so rows of equal width still get one pixel. For radius 3, row 2 has edge 2 and outer
    // 1, so inner is 2; row 3 has edge 1 and outer -1, so inner is 0 and the whole top row is
    // drawn.
    const long long inner = std::min(edge, outer + 1);
    paintRun(box, cx, y, inner, edge, lo, hi, colour, e, d, sweep);
    paintRun(box, cx, y, -edge, -inner, lo, hi, colour, e, d, sweep);
  });
}

void fill(const painter::Box& box, long long cx, long long cy, const Ellipse& e, const Sweep& sweep, int colour) {
  forEachRow(box, cx, cy, e, [&](long long d, long long y, long long lo, long long hi) {
    const long long edge = e.halfWidth(d);
    // A whole ellipse needs no angle test, so each row goes out as one rectangle.
    if (sweep.whole()) painter::fillRect(box, cx - edge, y, cx + edge, y, colour);
    else paintRun(box, cx, y, -edge, edge, lo, hi, colour, e, d, sweep);
  });
}

// Thick curves are three outlines side by side.
void curve(int x, int y, const Sweep& sweep, int radius) {
  if (radius < 0) return;
  const painter::Box box = painter::drawingBox();
  const long long cx = painter::absoluteX(x);
  const long long cy = painter::absoluteY(y);
  const painter::Settings& s = painter::settings();
  // Radius 0 is not thickened, which keeps r from going below 0; a thick radius 1 draws radii 0, 1
  // and 2.
  const int spread = s.line.thickness == thickWidth && radius > 0 ? 1 : 0;
  for (int r = radius - spread; r <= radius + spread; ++r) outline(box, cx, cy, ellipseFor(r), sweep, s.colour);
}

}  // namespace

// The mask drops colour bits the mode lacks: with a highest index of 3, colour 5 is stored as 1.
void setFillStyle(FillPattern pattern, int colour) { painter::settings().fill = {pattern, colour & getMaxColor()}; }
FillSettings getFillSettings() { return painter::settings().fill; }

void bar(int left, int top, int right, int bottom) {
  const long long x1 = painter::absoluteX(left);
  const long long x2 = painter::absoluteX(right);
  const long long y1 = painter::absoluteY(top);
  const long long y2 = painter::absoluteY(bottom);
  // The corners may come in any order, but fillRect needs them sorted.
  painter::fillRect(painter::drawingBox(), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                    fillIndex());
  painter::markChanged();
}

AspectRatio getAspectRatio() { return painter::settings().aspect; }

void setAspectRatio(int xAspect, int yAspect) {
  // A zero or negative value leaves the old ratio in place; ellipseFor divides by yAspect.
  if (xAspect > 0 && yAspect > 0) painter::settings().aspect = {xAspect, yAspect};
}

void circle(int x, int y, int radius) {
  curve(x, y, Sweep{}, radius);
  painter::markChanged();
}

void arc(int x, int y, int startAngle, int endAngle, int radius) {
  curve(x, y, sweepFor(startAngle, endAngle), radius);
  painter::markChanged();
}

void pieSlice(int x, int y, int startAngle, int endAngle, int radius) {
  if (radius >= 0) {
    const Sweep sweep = sweepFor(startAngle, endAngle);
    const Ellipse e = ellipseFor(radius);
    const long long cx = painter::absoluteX(x);
    const long long cy = painter::absoluteY(y);
    // The fill comes first so that the curve and the two radii are drawn over it.
    fill(painter::drawingBox(), cx, cy, e, sweep, fillIndex());
    curve(x, y, sweep, radius);
    if (!sweep.whole()) {
      // The end may pass 360, as in 300 + 120 = 420, which sine and cosine take as 60.
      for (const double a : {sweep.start, sweep.start + sweep.size}) {
        const double rad = a * std::numbers::pi / 180.0;
        const long long ex = cx + std::llround(static_cast<double>(e.rx) * std::cos(rad));
        // Subtracted because positive angles point up while rows grow downwards.
        const long long ey = cy - std::llround(static_cast<double>(e.ry) * std::sin(rad));
        painter::drawLine(cx, cy, ex, ey, 0xFFFF);
      }
    }
  }
  painter::markChanged();
}

}  // namespace pc
