/*
 * Maps sample times and values to screen pixels and draws the frame and the curves with them.
 * setXRange and setYRange fix scales and origins, so both come before drawWindow, and drawWindow
 * comes before drawSeries because it wipes the screen. The look of a curve is not passed to
 * drawSeries but left in the window by setPlotStyle. Positions go through toPixel, whose limit of
 * 1e9 plus an origin still fits an int.
 */
#include "graphwin/graph_window.h"

#include <cmath>
#include <string>

#include "graphwin/pixels.h"
#include "graphwin/ticks.h"
#include "pc/graphics.h"

namespace graphwin {
namespace {

constexpr std::size_t maxTextLength = 80;
constexpr int charWidth = 8;
// Ends a tick loop whose position does not leave the screen, as with T = 0, where the x ticks all
// fall on column x0.
constexpr int maxTicks = 1000;

std::string cut(std::string_view text) { return std::string(text.substr(0, maxTextLength)); }

int length(const std::string& text) { return static_cast<int>(text.size()); }

void clearToWindow(const GraphWindow& w) {
  // clearViewPort wipes just the active view port, so it is narrowed to the window first and
  // opened to the whole screen again afterwards.
  pc::setViewPort(0, 0, w.width - 1, w.height - 1, true);
  pc::setBkColor(w.backColour);
  pc::clearViewPort();
  pc::setViewPort(0, 0, pc::getMaxX(), pc::getMaxY(), true);
  pc::setFillStyle(pc::FillPattern::Solid, w.backColour);
  pc::setLineStyle(pc::LineStyle::Solid, 0, pc::normalWidth);
  pc::setTextJustify(pc::HorizJustify::Left, pc::VertJustify::Top);
  pc::setTextMagnification(1);
}

void drawTitles(const GraphWindow& w) {
  pc::setColor(w.textColour);
  pc::outTextXY(200, 1, w.leftTitle);
  pc::outTextXY(w.width - charWidth * length(w.rightTitle) - 22, 1, w.rightTitle);
}

void drawAxes(const GraphWindow& w) {
  pc::setColor(w.axisColour);
  pc::line(w.x0, 0, w.x0, w.height - 1);
  pc::line(0, w.y0, w.width - 1, w.y0);
}

int columnOf(const GraphWindow& w, double x) { return static_cast<int>(toPixel(x * w.xScale) + w.x0); }
int rowOf(const GraphWindow& w, double y) { return static_cast<int>(toPixel(y * w.yScale) + w.y0); }

// Ticks below the x axis every k samples, every fifth one longer.
void drawXTicks(const GraphWindow& w, double stepX) {
  double x = stepX;
  for (int tick = 1; tick <= maxTicks; ++tick, x += stepX) {
    int column = columnOf(w, x);
    if (column > w.width - 1) break;
    pc::line(column, w.y0, column, w.y0 + (tick % 5 == 0 ? 10 : 4));
  }
}

// Ticks left of the y axis from 0 outwards, first below and then above the x axis.
void drawYTicks(const GraphWindow& w) {
  double y = -w.yTickStep;
  for (int tick = 1; tick <= maxTicks; ++tick, y -= w.yTickStep) {
    int row = rowOf(w, y);
    if (row > w.height - 1) break;
    pc::line(w.x0 - (tick % 5 == 0 ? 10 : 4), row, w.x0, row);
  }
  y = w.yTickStep;
  for (int tick = 1; tick <= maxTicks; ++tick, y += w.yTickStep) {
    int row = rowOf(w, y);
    if (row < 1) break;
    pc::line(w.x0 - (tick % 5 == 0 ? 10 : 4), row, w.x0, row);
  }
}

// Reads xTickStep and yTickStep, so drawWindow sets both before the call.
void drawLabels(const GraphWindow& w, int samples, int firstSample, long long k) {
  pc::setColor(w.textColour);
  int row = w.height - 20;
  if (firstSample != 0) pc::outTextXY(0, row, "n=" + std::to_string(firstSample));
  // Names the last sample itself: 100 samples from 0 end at n=99. The sum is made in long long so
  // that a large firstSample cannot overflow.
  std::string last = "n=" + std::to_string(static_cast<long long>(firstSample) + samples - 1);
  pc::outTextXY(w.width - charWidth * length(last) - 20, row, last);
  std::string scale = "Skala: n:" + std::to_string(k) + "  " + w.axisName + ":" + formatTickStep(w.xTickStep);
  pc::outTextXY((w.width - charWidth * length(scale)) / 2 - 2, row, scale);
  pc::outTextXY(w.x0 + 3, 1, "Skala:" + formatTickStep(w.yTickStep));
}

struct PixelPoint {
  long long x = 0, y = 0;
};

// A NaN value lands about 1e9 rows away, which nearScreen rejects, so it leaves a gap in the
// curve.
PixelPoint pointOf(const GraphWindow& w, double t, double y) {
  return {toPixel(t * w.xScale) + w.x0, toPixel(y * w.yScale) + w.y0};
}

// Points this far off are not drawn, so a curve that runs away cannot make a line wrap round.
bool nearScreen(PixelPoint p) {
  constexpr long long band = 2000;
  return p.x > -band && p.x < band && p.y > -band && p.y < band;
}

void drawMarker(long long x, long long y) { pc::circle(static_cast<int>(x), static_cast<int>(y), 2); }

// Where the curve stands at t = 0. Styles above 0 begin at the start value, or at the first
// appended value when there is none; styles below 0 begin at 0 when there is none.
double firstValue(const GraphWindow& w, std::span<const double> values) {
  if (w.plotStyle > 0) return w.plotHasStart ? values[0] : values[1];
  if (w.plotStyle < 0) return w.plotHasStart ? values[1] : 0;
  return values[1];
}

}  // namespace

GraphWindow& unitWindow() {
  static GraphWindow window = [] {
    GraphWindow w;
    initWindow(w);
    return w;
  }();
  return window;
}

void initWindow(GraphWindow& w) {
  w.width = 640;
  w.height = 480;
  w.leftTitle = " ";
  w.rightTitle = "labkit";
  setColours(w, 1, 15, 0, 0, 15);
  w.axisName.clear();
  setYRange(w, -1, 1);
}

void setTitles(GraphWindow& w, std::string_view left, std::string_view right) {
  w.leftTitle = cut(left);
  w.rightTitle = cut(right);
}

void setColours(GraphWindow& w, int axis, int text, int back, int statusText, int statusBack) {
  w.axisColour = axis;
  w.textColour = text;
  w.backColour = back;
  w.statusTextColour = statusText;
  w.statusBackColour = statusBack;
}

void setAxisName(GraphWindow& w, std::string_view name) { w.axisName = cut(name); }

int width(const GraphWindow& w) { return w.width; }
int height(const GraphWindow& w) { return w.height; }

// 620 of the 640 columns carry the range: 0 to 10 gives 62 pixels per unit, so x = 10 falls on
// column 10 + 620 = 630. xMin affects the scale alone, as x0 stays at 10.
void setXRange(GraphWindow& w, double xMin, double xMax) {
  if (xMin == 0 && xMax == 0) xMax = 1;
  w.xMin = xMin;
  w.xMax = xMax;
  w.xScale = (w.width - 20) / (xMax - xMin);
  w.x0 = 10;
}

// For -1 to 1 at height 480 the scale is -420 / 2 = -210 and y0 is 445 - 210 = 235, which puts 1
// on row 25 and -1 on row 445.
void setYRange(GraphWindow& w, double yMin, double yMax) {
  if (yMin > 0) yMin = 0;
  if (yMax < 0) yMax = 0;
  if (yMin == 0 && yMax == 0) yMax = 1;
  w.yMin = yMin;
  w.yMax = yMax;
  w.yScale = (60 - w.height) / (yMax - yMin);
  w.y0 = static_cast<int>((w.height - 35) - toPixel(w.yScale * yMin));
}

void drawWindow(GraphWindow& w, int samples, int firstSample, double T) {
  clearToWindow(w);
  // The wipe took the status line with it, so it counts as a change.
  ++w.statusChanges;
  drawTitles(w);
  drawAxes(w);
  long long k = xTickSamples(samples);
  w.xTickStep = std::fabs(k * T);
  drawXTicks(w, k * T);
  // setYRange widens a range of 0 to 0, so the larger magnitude is above 0, as yTickStep needs.
  w.yTickStep = yTickStep(std::fmax(w.yMax, std::fabs(w.yMin)));
  drawYTicks(w);
  drawLabels(w, samples, firstSample, k);
}

void setPlotStyle(GraphWindow& w, bool markers, int style, int colour, bool hasStart) {
  w.plotMarkers = markers;
  w.plotStyle = style;
  w.plotColour = colour;
  w.plotHasStart = hasStart;
}

// With values {0, 5, 7, 6}, count 3, T 1 and a start value, style 1 rises from 0, holds 5 from t =
// 0 to 1 and 7 from 1 to 2, while style 0 joins (0,5), (1,7) and (2,6).
void drawSeries(const GraphWindow& w, std::span<const double> values, int count, double T) {
  if (values.size() < 2) return;
  // A series holds its start value and count values after it.
  if (count > static_cast<int>(values.size()) - 1) count = static_cast<int>(values.size()) - 1;
  pc::setColor(w.plotColour);
  pc::setLineStyle(pc::LineStyle::Solid, 0, pc::normalWidth);
  double t = 0;
  PixelPoint previous = pointOf(w, t, firstValue(w, values));
  if (w.plotStyle < 0) drawMarker(previous.x, previous.y);
  bool corners = count < 30 && w.plotMarkers;
  for (int k = 1; k < count; ++k) {
    t += T;
    double y = w.plotStyle <= 0 ? values[k + 1] : values[k];
    PixelPoint next = pointOf(w, t, y);
    if (nearScreen(previous) && nearScreen(next)) {
      int px = static_cast<int>(previous.x), py = static_cast<int>(previous.y);
      int nx = static_cast<int>(next.x), ny = static_cast<int>(next.y);
      if (w.plotStyle == 0) {
        pc::line(px, py, nx, ny);
      } else {
        pc::line(px, py, px, ny);
        pc::line(px, ny, nx, ny);
        if (corners) drawMarker(px, ny);
      }
    }
    // Moved on even when the segment was skipped, so the curve resumes at its true place once two
    // neighbouring points are near the screen.
    previous = next;
  }
}

void showStatus(GraphWindow& w, std::string_view text) {
  ++w.statusChanges;
  pc::setFillStyle(pc::FillPattern::Solid, w.statusBackColour);
  pc::bar(0, w.height - 11, w.width, w.height + 1);
  pc::setColor(w.statusTextColour);
  pc::outTextXY(2, w.height - 9, text.substr(0, maxTextLength));
}

}  // namespace graphwin
