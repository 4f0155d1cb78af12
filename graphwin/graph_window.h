#pragma once
// The graph window: the whole graphics screen with titles, a time axis and a value axis with
// ticks and scale labels, a status line at the bottom, and the curves drawn into it.
// Texts are code page 865 bytes.
#include <span>
#include <string>
#include <string_view>

namespace graphwin {

struct GraphWindow {
  int width = 0, height = 0;
  double xMin = 0, xMax = 0;
  double yMin = 0, yMax = 0;
  double xTickStep = 0, yTickStep = 0;
  double xScale = 0;  // pixels per x unit
  double yScale = 0;  // pixels per y unit, negative: rows grow downwards
  int x0 = 0;         // column of x = 0
  int y0 = 0;         // row of y = 0
  bool plotMarkers = false;
  int plotStyle = 0;  // 0 straight lines between points, otherwise steps (below 0: starting with a circle)
  int plotColour = 0;
  bool plotHasStart = false;
  int axisColour = 0, textColour = 0, backColour = 0, statusTextColour = 0, statusBackColour = 0;
  std::string leftTitle, rightTitle;
  std::string axisName;  // names the x tick step in the scale label
  int statusChanges = 0;  // counts every write and wipe of the status line, so a text's owner can tell it is still there
};

// The window that the programs draw on, set up by initWindow when first used.
GraphWindow& unitWindow();

void initWindow(GraphWindow& w);
void setTitles(GraphWindow& w, std::string_view left, std::string_view right);
void setColours(GraphWindow& w, int axis, int text, int back, int statusText, int statusBack);
void setAxisName(GraphWindow& w, std::string_view name);
int width(const GraphWindow& w);
int height(const GraphWindow& w);

// The x range spans the window from column 10 to column width - 10; x counts from the curve's start.
void setXRange(GraphWindow& w, double xMin, double xMax);
// The y range is widened to include 0 and spans rows 25 ... height - 35.
void setYRange(GraphWindow& w, double yMin, double yMax);

// Clears the screen to the window and draws titles, axes, ticks and labels for a window of
// samples samples starting at sample firstSample, T apart.
void drawWindow(GraphWindow& w, int samples, int firstSample, double T);

void setPlotStyle(GraphWindow& w, bool markers, int style, int colour, bool hasStart);
// Draws count values of a series in the plot style: values[0] is the start value, values[1 ...]
// the appended ones, T apart in x.
void drawSeries(const GraphWindow& w, std::span<const double> values, int count, double T);

// Replaces the status line at the bottom with text; a text of blanks clears it.
void showStatus(GraphWindow& w, std::string_view text);

}  // namespace graphwin
