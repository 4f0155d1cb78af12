/*
 * Runs the sine generator, echo and converter test screens, each a loop that ends on a key. In the
 * generator a key is tried on a copy of the settings, the accepted settings go to the DDS
 * channels, and the next pass redraws the whole page from the channels' own tables and steps, so
 * the picture follows what the generator holds. The echo screen instead restarts its two interrupt
 * tasks with a new distance between their ring indices. The converter test writes straight to DA0
 * without the sampling interrupt.
 */
#include "iokasse/generator_screens.h"

#include <algorithm>
#include <array>
#include <string>

#include "iokasse/box_driver.h"
#include "iokasse/echo_line.h"
#include "iokasse/graph_screen.h"
#include "iokasse/keyboard_gate.h"
#include "iokasse/readout_text.h"
#include "iokasse/screen_page.h"
#include "iokasse/sine_generator.h"
#include "iokasse/upper_key.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/program.h"

namespace iokasse {
namespace {

// In milliseconds, rising with the index, so a higher zoom shows a longer stretch of time.
constexpr std::array<double, zoomSteps> timesPerDivision = {0.1, 0.2, 0.5, 1, 2, 5, 10};
constexpr int curveWindow = 1;
constexpr int grey = 7, blue = 1;
constexpr std::uint16_t generatorRate = 10000, echoRate = 20000;

// The window is defined last because that makes it current: the grid, labels and curves that
// follow draw into it or are placed from its edges.
void drawGeneratorPage() {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(30, "PC-IOKASSE");
  titleAt(70, "SINUS-GENERATOR");
  setTextSize(1);
  footer("Afslut: Esc");
  defineWindow(curveWindow, 100, 100, 400, 180, white);
}

void drawGeneratorGrid() {
  setScale(0, 100, 0, 40);
  for (int x = 0; x <= 100; ++x) lineW(x, 0, x, 40, x % 10 == 0 ? red : grey);
  for (int y = 0; y <= 40; ++y) lineW(0, y, 100, y, y % 10 == 0 ? red : grey);
}

void drawGeneratorLabels(const GeneratorSettings& s) {
  textAbove(0, 10, "Volt", textColour);
  textLeftOf(20, 5, "4.0", textColour);
  textLeftOf(20, 95, "2.0", textColour);
  textLeftOf(20, 180, "0.0", textColour);
  textBelow(0, 10, "0,0", textColour);
  // Ten divisions of 40 pixels fill the 400-pixel window. At zoom 1 the labels run from 0.0 to 2.0
  // in steps of 0.2.
  for (int i = 0; i <= 10; ++i) textBelow(40 * i, 10, formatReal(i * timePerDivision(s.zoom), 2, 1), textColour);
  textBelow(425, 10, " mS", textColour);
  const SineGenerator& g = sineGenerator();
  int centre = graphScreen().width / 2;
  textBelow(centre, 30,
            "SampleFrekvens = " + formatReal(g.rate, 4, 0) + ", F0 : " + formatReal(s.frequency0, 4, 0) +
                "Hz, F1 : " + formatReal(s.frequency1, 4, 0) + "Hz",
            textColour);
  textBelow(centre, 40, "Justering: DA0:A/Z, DA1:S/X, ZOOM: D/C", textColour);
}

// The stepped output of both channels over ten divisions, as the converters hold each sample.
void drawGeneratorCurves(const GeneratorSettings& s) {
  const SineGenerator& g = sineGenerator();
  // The x axis spans as many units as there are samples in a second. At 10000 Hz and zoom 1, k is
  // 500, so 20 samples cover the ten divisions, which is 2 ms.
  int k = unitsPerSample(s.zoom);
  setScale(0, g.rate, 0, 4096);
  pc::setLineStyle(pc::LineStyle::Solid, 0xFFFF, pc::thickWidth);
  const int colours[ddsChannelCount] = {blue, red};
  for (int j = 0; j < ddsChannelCount; ++j) {
    const DdsChannel& c = g.channels[j];
    ScreenWindow& w = graphScreen().windows[curveWindow];
    // The pen starts at mid scale on the left edge; otherwise the second curve would begin with a
    // line back from the end of the first.
    pc::Point start = worldToPixel(0, 2048);
    w.penX = static_cast<std::int16_t>(start.x);
    w.penY = static_cast<std::int16_t>(start.y);
    int p = 0;
    for (int n = 0; k * n < g.rate; ++n) {
      // The first line is the vertical jump to the new sample, the second holds that level until
      // the next one.
      lineToW(k * n, c.table[p], colours[j]);
      lineToW(k * (n + 1), c.table[p], colours[j]);
      // Steps through the table by the channel's phase step and wraps at its end, so p stays a
      // valid index.
      p = (p + c.step) % c.length;
    }
  }
  pc::setLineStyle(pc::LineStyle::Solid, 0xFFFF, pc::normalWidth);
}

void drawEchoDelay(int delay) { redrawCentred(150, 12, "Delay: " + formatReal(delay, 3, 0)); }

}  // namespace

double timePerDivision(int zoom) { return timesPerDivision[zoom]; }

// One sample at 10000 Hz lasts 0.1 ms and ten divisions are 10000 units, which gives 100 divided
// by the time per division: 1000 units at 0.1 ms, 10 at 10 ms. Another generator rate needs
// another constant here.
int unitsPerSample(int zoom) { return static_cast<int>(pc::roundHalfAway(100 / timePerDivision(zoom))); }

// Channel 0 moves by 10 Hz, channel 1 by a tenth: 1000 Hz goes up to 1100 or down to 909. The zoom
// stops at the ends of the table.
std::optional<int> applyGeneratorKey(GeneratorSettings& s, char key) {
  GeneratorSettings next = s;
  switch (key) {
    case 'A': next.frequency0 += 10; break;
    case 'Z': next.frequency0 -= 10; break;
    case 'S': next.frequency1 = static_cast<int>(pc::roundHalfAway(s.frequency1 * 1.1)); break;
    case 'X': next.frequency1 = static_cast<int>(pc::roundHalfAway(s.frequency1 / 1.1)); break;
    case 'D': next.zoom = std::min(s.zoom + 1, zoomSteps - 1); break;
    case 'C': next.zoom = std::max(s.zoom - 1, 0); break;
    default: break;
  }
  // The settings are replaced only after both frequencies pass, so a refused key leaves s
  // untouched.
  if (!ddsCanMake(0, next.frequency0)) return next.frequency0;
  if (!ddsCanMake(1, next.frequency1)) return next.frequency1;
  s = next;
  return std::nullopt;
}

// At the top, 7990 + 10 is clamped back to 7990; a delay of 8000 would be a full turn of the ring
// and put both indices on the same slot.
int steppedEchoDelay(int delay, char key) {
  if (key == 'A') delay += echoDelayStep;
  if (key == 'Z') delay -= echoDelayStep;
  return std::clamp(delay, 0, echoRingLength - echoDelayStep);
}

// Rate, tables and channels are set before the first pass, as the curves are drawn from them. A
// refused frequency is reported on the next pass and disappears after the next accepted key.
void runSineGenerator() {
  GeneratorSettings s;
  setDdsRate(generatorRate);
  buildWaveTable(0);
  buildWaveTable(1);
  setDdsChannel(0, s.frequency0, DdsMode::Continuous);
  setDdsChannel(1, s.frequency1, DdsMode::Continuous);
  std::optional<int> refused;
  for (;;) {
    drawGeneratorPage();
    if (refused) centredText(90, "Kassen kan ikke lave " + formatReal(*refused, 1, 0) + " Hz", red);
    drawGeneratorGrid();
    drawGeneratorLabels(s);
    drawGeneratorCurves(s);
    startDds();
    char key = upperKey(pc::readKey());
    graphScreen().key = static_cast<std::uint8_t>(key);
    if (key == pc::ascii::Esc) break;
    refused = applyGeneratorKey(s, key);
    setDdsFrequency(0, s.frequency0);
    setDdsFrequency(1, s.frequency1);
  }
  stopDds();
}

void runEcho() {
  int delay = 100;
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(20, "PC-IOKASSE");
  titleAt(50, "EKKO");
  setTextSize(1);
  footer("Esc: Afslut, A: Op, Z: Ned");
  startSampling(echoRate);
  char key = 0;
  do {
    drawEchoDelay(delay);
    startEchoPlay(echoRingLength, 0);
    // Recording starts delay slots ahead of playing: 100 slots at 20000 Hz are 5 ms. Each A or Z
    // sets both indices anew, and any other key leaves the loop.
    startEchoRecord(echoRingLength, static_cast<std::uint16_t>(delay));
    key = upperKey(pc::readKey());
    delay = steppedEchoDelay(delay, key);
  } while (key == 'A' || key == 'Z');
  stopEchoPlay();
  stopEchoRecord();
  stopSampling();
}

// No timer paces this square wave: its frequency is whatever speed the loop reaches, including the
// time spent in service.
void runDacTest() {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(30, "PC-IOKASSE");
  titleAt(70, "TEST");
  setTextSize(1);
  do {
    writeDac0(4095);
    writeDac0(0);
    // Keys reach the keyboard buffer only where the program looks after its screen.
    pc::service();
  } while (!keyGate());
}

}  // namespace iokasse
