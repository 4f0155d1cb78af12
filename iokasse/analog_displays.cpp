/*
 * Shows converter readings as bars and strip charts in a loop of reading, converting and drawing.
 * Each run function first draws the fixed page and sets up windows and scales, then repeats until
 * a key waits; the key is checked between passes, so a pass is finished before the screen ends.
 * The bar screens share window 1 and repaint in place, which needs that window to be current when
 * barW runs. The three temperature screens run the same code and differ in their
 * TemperatureLayout.
 */
#include "iokasse/analog_displays.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "iokasse/box_driver.h"
#include "iokasse/graph_screen.h"
#include "iokasse/readout_text.h"
#include "iokasse/screen_page.h"
#include "iokasse/temperature.h"
#include "pc/clock.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"

namespace iokasse {
namespace {

constexpr int barWindow = 1;

// Text size goes back to 1 after the two titles, because the footer and the labels drawn later use
// the size left here.
void drawPage(int titleY, std::string_view title) {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(titleY, "PC-IOKASSE");
  titleAt(70, title);
  setTextSize(1);
  footer("Esc: Afslut");
}

// The multiplexer needs a millisecond to settle on a newly selected channel.
std::uint16_t settledReading(std::uint8_t channel) {
  selectChannel(channel);
  pc::delay(1);
  return readAdc(channel);
}

// Channels 1..16 as fast as the multiplexer allows; channel 0 is read first and not used.
std::array<int, 16> barValues() {
  selectChannel(0);
  readAdc(0);
  std::array<int, 16> values{};
  // Bar i shows channel i + 1, and the settling delay makes a pass take at least 16 ms.
  for (int i = 0; i < 16; ++i) values[i] = barValue(settledReading(static_cast<std::uint8_t>(i + 1)));
  return values;
}

// Each bar is painted in two parts, white from the value up to 255 and red below it, so a falling
// value wipes the old top without clearing the window.
void drawBars(const std::array<int, 16>& values) {
  for (int i = 0; i < 16; ++i) {
    barW(10 * i, values[i], 10 * i + 8, 255, white);
    barW(10 * i, 0, 10 * i + 8, values[i], red);
    textAbove(28 * i + 5, 10, std::to_string(i), textColour);
    redrawBelow(28 * i + 5, 10, 4, formatReal(values[i], 3, 0));
    selectWindow(barWindow);
  }
}

// What sets the three temperature screens apart.
struct TemperatureLayout {
  std::string_view title;
  int windowWidthMargin = 200;  // the window is max x minus this wide
  int windowTop = 130;
  int windowHeight = 140;
  std::array<std::pair<std::string_view, int>, 3> labels;  // text (UTF-8) and dy
  double top = 100;       // top of the scale, the clamp and the grid
  int channels = 16;      // channels 0..channels - 1 on screen
  int firstInput = 1;     // the input channel of bar 0
  bool selectsChannel0 = true;
  double (*convert)(std::uint16_t) = sensorTemperature;
  // In units of the 160 wide scale: 16 bars at pitch 10 or 8 at pitch 20 fill it, and a bar from 2
  // to 8 leaves 4 free before the next at 12.
  int barPitch = 10, barStart = 2, barEnd = 8;
  int indexPitch = 27, indexStart = 15, indexWidth = 1;
  int valuePitch = 28, valueStart = 5, valueBlocks = 4, valueDecimals = 0;
  bool pt100 = false;  // waits after each conversion and shows the raw reading
};

constexpr double bottom = -40;

// The PT100 screen keeps to the range of its labels and grid, -40..100 °C, as the other
// 16-bar screen does, so that a bar of 100 °C reaches the "100°C" label.
const TemperatureLayout pt100Layout{.title = "PT100 Temperatur-Displayer",
                                    .labels = {{{"100°C", 0}, {" 0°C", 100}, {"-40°C", 140}}},
                                    .channels = 1,
                                    .firstInput = 0,
                                    .convert = pt100Temperature,
                                    .valueBlocks = 6,
                                    .valueDecimals = 1,
                                    .pt100 = true};

// The window is 140 high for the 140 degrees from -40 to 100, so dy equals degrees below the top:
// 0 °C lies 100 down.
const TemperatureLayout sixteenLayout{.title = "Temperatur-Displayer",
                                      .labels = {{{"100°C", 0}, {" 0°C", 100}, {"-40°C", 140}}}};

// The tall window stands higher, so that it and the values below it end above the footer.
const TemperatureLayout eightLayout{.title = "Temperatur-Displayer",
                                    .windowWidthMargin = 150,
                                    .windowTop = 100,
                                    .windowHeight = 200,
                                    .labels = {{{"200°C", 0}, {" 0°C", 165}, {"-40°C", 200}}},
                                    .top = 200,
                                    .channels = 8,
                                    .selectsChannel0 = false,
                                    .barPitch = 20,
                                    .barEnd = 18,
                                    .indexPitch = 61,
                                    .indexStart = 30,
                                    .indexWidth = 2,
                                    .valuePitch = 61,
                                    .valueStart = 30,
                                    .valueBlocks = 6,
                                    .valueDecimals = 1};

// SixteenChannels leaves the switch, so the last return also covers a value outside the
// enumeration.
const TemperatureLayout& layoutOf(TemperatureScreen which) {
  switch (which) {
    case TemperatureScreen::Pt100: return pt100Layout;
    case TemperatureScreen::EightChannels: return eightLayout;
    case TemperatureScreen::SixteenChannels: break;
  }
  return sixteenLayout;
}

void drawTemperatureWindow(const TemperatureLayout& l) {
  defineWindow(barWindow, 100, l.windowTop, graphScreen().maxX - l.windowWidthMargin, l.windowHeight, pageColour);
  for (const auto& [text, dy] : l.labels) textLeftOf(30, dy, pc::toCp865(text), textColour);
  setScale(0, 160, bottom, l.top);
  // Steps of 10 are exact in a double, so the line at the top is drawn too: 15 lines up to 100, 25
  // up to 200.
  for (double t = bottom; t <= l.top; t += 10) lineW(0, t, 160, t, white);
}

// Slots from l.channels upwards stay 0 and are not drawn.
std::array<double, 16> readTemperatures(const TemperatureLayout& l) {
  if (l.selectsChannel0) {
    settledReading(0);
  } else {
    readAdc(0);
  }
  std::array<double, 16> celsius{};
  for (int j = 0; j < l.channels; ++j) {
    std::uint16_t reading = settledReading(static_cast<std::uint8_t>(l.firstInput + j));
    // Held to the scale's range, so a reading outside it gives an empty or full bar instead of one
    // beyond the window.
    celsius[j] = clampedTo(l.convert(reading), bottom, l.top);
    if (l.pt100) {
      redrawCentred(180, 6, formatReal(reading, 4, 0));
      // The PT100 layout has one channel, so a pass pauses here once, and a key pressed meanwhile
      // is noticed after it.
      pc::delay(200);
    }
  }
  return celsius;
}

void drawTemperatures(const TemperatureLayout& l, const std::array<double, 16>& celsius) {
  for (int j = 0; j < l.channels; ++j) {
    double t = celsius[j];
    int x0 = l.barPitch * j + l.barStart, x1 = l.barPitch * j + l.barEnd;
    selectWindow(barWindow);
    barW(x0, t, x1, l.top, white);
    barW(x0, bottom, x1, t, temperatureBarColour(t));
    textAbove(l.indexPitch * j + l.indexStart, 10, formatReal(j, l.indexWidth, 0), textColour);
    redrawBelow(l.valuePitch * j + l.valueStart, 10, l.valueBlocks, formatReal(t, 3, l.valueDecimals));
  }
}

}  // namespace

void runAdDisplayer() {
  drawPage(20, "A/D-Displayer");
  const GraphScreen& g = graphScreen();
  defineWindow(barWindow, 100, 150, g.maxX - 200, g.maxY - 200, pageColour);
  // drawBars works in these units: bar 15 spans 150 to 158 of the 160.
  setScale(0, 160, 0, 255);
  while (!pc::keyPressed()) drawBars(barValues());
}

void runScrollDisplayer() {
  drawPage(30, "Scroll-Displayer");
  for (int i = 1; i <= 8; ++i) {
    bool left = i <= 4;
    // Two columns of four: windows 1 to 4 stand at x 70 and y 100 to 250, and 5 to 8 at x 320 on
    // the same rows, as 50 * 5 - 150 is 100 again.
    defineWindow(i, left ? 70 : 320, left ? 50 * i + 50 : 50 * i - 150, 240, 40, white);
    setScale(0, 320, 0, 4096);
    std::string label = "A/D" + std::to_string(i);
    if (left) {
      textLeftOf(25, 20, label, textColour);
    } else {
      textRightOf(25, 20, label, textColour);
    }
  }
  while (!pc::keyPressed()) {
    readAdc(0);
    for (int i = 1; i <= 8; ++i) {
      selectWindow(i);
      stripChart(10, readAdc(static_cast<std::uint8_t>(i)));
    }
  }
}

void runTemperatureDisplayer(TemperatureScreen which) {
  const TemperatureLayout& l = layoutOf(which);
  drawPage(30, l.title);
  drawTemperatureWindow(l);
  while (!pc::keyPressed()) drawTemperatures(l, readTemperatures(l));
}

}  // namespace iokasse
