/*
 * Collects sampled values and hands them to the shared graph window. initSeries empties a series
 * before append fills it; draw then leaves the series' look in the window, where drawSeries picks
 * it up.
 */
#include "graphwin/graph_series.h"

#include "graphwin/graph_window.h"

namespace graphwin {

void initSeries(GraphSeries& s, double T) {
  s.T = T;
  s.values.fill(0);
  s.hasStart = false;
  s.last = -1;
  s.minimum = 0;
  s.maximum = 0;
  s.markers = true;
  s.colour = 0;
}

void setStart(GraphSeries& s, double v) {
  s.values[0] = v;
  s.hasStart = true;
}

// last trails the array index by one, because values[0] is kept for setStart: the first append
// raises last from -1 to 0 and writes values[1].
void append(GraphSeries& s, double v) {
  if (s.last + 1 >= maxSeriesValues) return;
  ++s.last;
  s.values[s.last + 1] = v;
  if (v < s.minimum) s.minimum = v;
  if (v > s.maximum) s.maximum = v;
}

double minimum(const GraphSeries& s) { return s.minimum; }
double maximum(const GraphSeries& s) { return s.maximum; }

void setColour(GraphSeries& s, int colour) { s.colour = colour; }
void setMarkers(GraphSeries& s, bool markers) { s.markers = markers; }
void setStyle(GraphSeries& s, int style) { s.style = style; }

void draw(const GraphSeries& s) {
  GraphWindow& w = unitWindow();
  setPlotStyle(w, s.markers, s.style, s.colour, s.hasStart);
  drawSeries(w, s.values, s.last + 1, s.T);
}

}  // namespace graphwin
