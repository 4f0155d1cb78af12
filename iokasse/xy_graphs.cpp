/*
 * Draws gridded graph pages and plots converter readings on them as dots. A layout function
 * describes each page, drawGraphPage draws it and leaves the window scaled to the layout's units,
 * and the run functions then plot until a key ends them. Each of them finishes through
 * endGraphScreen. The page has to be drawn before the dots, as it clears the screen and sets the
 * scale they are placed by.
 */
#include "iokasse/xy_graphs.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "iokasse/box_driver.h"
#include "iokasse/echo_line.h"
#include "iokasse/graph_screen.h"
#include "iokasse/screen_page.h"
#include "iokasse/upper_key.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace iokasse {
namespace {

constexpr int graphWindow = 1;
constexpr int grey = 7, green = 2, blue = 1;
constexpr double smallDot = 0.015, testDot = 0.25;

struct GridLines {
  double every = 0;
  int count = 0;  // lines from 0 on
};

// Position and size are in pixels, while xTop, yTop and the grid spacings are in the units of the
// graph's scale. Fields that a layout leaves out keep the defaults given here.
struct GraphLayout {
  std::string_view title;
  std::string_view footerText;
  int left = 100, top = 100, width = 400, height = 200;
  std::string_view unit;
  std::array<std::string, 3> leftLabels;  // at dy 5, 95, 190
  std::array<std::string, 6> belowLabels;  // at dx 0, 100, ...; an empty one is not drawn
  double xTop = 4, yTop = 4;
  GridLines minorX, minorY, majorX, majorY;
};

std::string width4(int n) { return pc::formatInt(n, 4); }

GraphLayout ohmsLawLayout() {
  return {.title = "OHMS LOV",
          .footerText = "Afslut: Esc",
          .unit = "Ampere",
          .leftLabels = {"4.0", "2.0", "0.0"},
          .belowLabels = {"0,0", "1,0", "2,0", "3,0", "4,0 Volt", ""},
          .minorX = {0.1, 41},
          .minorY = {0.1, 41},
          .majorX = {1, 5},
          .majorY = {1, 5}};
}

// 500 pixels for 10 seconds put the labels, 100 pixels apart, at steps of 2 seconds.
GraphLayout voltageGraphLayout() {
  return {.title = "GRAF",
          .footerText = "Afslut: Esc, Start: SPACE",
          .left = 70,
          .width = 500,
          .unit = "Volt",
          .leftLabels = {"4.0", "2.0", "0.0"},
          .belowLabels = {"0,0", "2,0", "4,0", "6,0", "8,0", "10,0 Sek"},
          .xTop = 10,
          .minorX = {0.1, 101},
          .minorY = {0.1, 41},
          .majorX = {1, 11},
          .majorY = {1, 5}};
}

// The grid is laid out on the default scale of 0 to 4, though the labels run to 256: a major line
// stands for 64 and a minor one for 0.125 * 64 = 8.
GraphLayout analogTestLayout() {
  return {.title = "Analog test",
          .footerText = "Afslut: Esc",
          .unit = "mV",
          .leftLabels = {width4(256), width4(128), width4(0)},
          .belowLabels = {width4(0), width4(64), width4(128), width4(192), width4(256), ""},
          .minorX = {0.125, 33},
          .minorY = {0.125, 33},
          .majorX = {1, 5},
          .majorY = {1, 5}};
}

void drawLines(const GridLines& vertical, const GridLines& horizontal, const GraphLayout& l, int colour) {
  for (int i = 0; i < vertical.count; ++i) lineW(i * vertical.every, 0, i * vertical.every, l.yTop, colour);
  for (int i = 0; i < horizontal.count; ++i) lineW(0, i * horizontal.every, l.xTop, i * horizontal.every, colour);
}

void drawGraphPage(const GraphLayout& l) {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(20, "PC-IOKASSE");
  titleAt(50, l.title);
  setTextSize(1);
  footer(l.footerText);
  defineWindow(graphWindow, l.left, l.top, l.width, l.height, white);
  textAbove(0, 10, l.unit, textColour);
  const int leftDy[] = {5, 95, 190};
  for (int i = 0; i < 3; ++i) textLeftOf(20, leftDy[i], l.leftLabels[i], textColour);
  for (int i = 0; i < 6; ++i)
    if (!l.belowLabels[i].empty()) textBelow(100 * i, 5, l.belowLabels[i], textColour);
  // The grid lines are given in graph units, so the scale must be set before they are drawn.
  setScale(0, l.xTop, 0, l.yTop);
  drawLines(l.minorX, l.minorY, l, grey);
  // Drawn after the minor lines, which would otherwise cover the major ones where they coincide.
  drawLines(l.majorX, l.majorY, l, red);
}

double channel0Volts() { return graphVolts(readAdc(0)); }

// None of these screens starts the echo or sampling; they leave both off for the next screen.
void endGraphScreen() {
  stopEchoRecord();
  stopSampling();
}

}  // namespace

// Reading 2048 gives 2.0; the highest, 4095, stays just below 4.
double graphVolts(int reading) { return 4.0 * reading / 4096; }

double magnifiedError(int written, int read) { return std::abs(written - read) * 128.0; }

void runOhmsLaw() {
  drawGraphPage(ohmsLawLayout());
  while (!pc::keyPressed()) {
    double x = channel0Volts();
    double y = channel0Volts();
    dotW(x, y, smallDot, green);
  }
  endGraphScreen();
}

// Plots up to 1000 dots, with x taken from the loop count, 0 to 9.99. A key breaks off the plot;
// SPACE clears the page and starts again, another key leaves. If no key came, g.key still holds
// its earlier value, and that decides whether another round follows.
void runVoltageGraph() {
  const GraphLayout layout = voltageGraphLayout();
  GraphScreen& g = graphScreen();
  do {
    drawGraphPage(layout);
    for (int j = 0; j < 1000 && !pc::keyPressed(); ++j) {
      dotW(j / 100.0, channel0Volts(), smallDot, green);
      pc::delay(10);
    }
    if (pc::keyPressed()) g.key = static_cast<std::uint8_t>(upperKey(pc::readKey()));
  } while (g.key == ' ');
  endGraphScreen();
}

void runAnalogTest() {
  drawGraphPage(analogTestLayout());
  // Replaces the page's 0 to 4 scale, so that the dots can be placed by converter counts.
  setScale(0, 256, 0, 256);
  for (int m = 0; m <= 256; ++m) {
    writeDac1(static_cast<std::uint16_t>(m));
    writeDac0(static_cast<std::uint16_t>(m));
    int r = readAdc(0);
    dotW(m, m, testDot, green);
    dotW(m, r, testDot, blue);
    // Green marks the written value, blue the one read back and red their difference. An error of
    // one count stands at 128, half the graph's height, and two counts reach its top edge.
    dotW(m, magnifiedError(m, r), testDot, red);
  }
  while (!pc::keyPressed()) {
  }
  endGraphScreen();
}

}  // namespace iokasse
