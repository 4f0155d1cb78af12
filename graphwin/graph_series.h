#pragma once
// A series of sampled values, filled while a simulation runs and drawn into the unit's window.
#include <array>

namespace graphwin {

constexpr int maxSeriesValues = 641;

struct GraphSeries {
  bool markers = true;  // small circles at the corners of short step curves
  int style = 0;        // 0 line, above 0 steps, below 0 steps beginning with a circle
  int colour = 0;
  double T = 0;  // x distance between consecutive values
  bool hasStart = false;
  double minimum = 0, maximum = 0;  // of the appended values and 0
  int last = -1;                    // index of the last appended value
  std::array<double, maxSeriesValues + 1> values{};  // [0] the start value, then the appended ones
};

void initSeries(GraphSeries& s, double T);
void setStart(GraphSeries& s, double v);
// Values beyond the 641 that the series holds are dropped.
void append(GraphSeries& s, double v);
double minimum(const GraphSeries& s);
double maximum(const GraphSeries& s);
void setColour(GraphSeries& s, int colour);
void setMarkers(GraphSeries& s, bool markers);
void setStyle(GraphSeries& s, int style);
// Draws the series into the unit's window in its own colour and style.
void draw(const GraphSeries& s);

}  // namespace graphwin
