/*
 * Draws a page for each meter, then measures in a loop and redraws the reading in place until a
 * key comes. The frequency counter reads its keys, since four of them change the gate time; the
 * other loops only look for a key and leave it unread for the caller. The counter keeps its old
 * text when a measurement comes back empty, while the humidity screen ends on one.
 */
#include "iokasse/meter_screens.h"

#include <optional>
#include <string>
#include <string_view>

#include "iokasse/box_driver.h"
#include "iokasse/counter_readings.h"
#include "iokasse/graph_screen.h"
#include "iokasse/readout_text.h"
#include "iokasse/screen_page.h"
#include "iokasse/timer_measurements.h"
#include "pc/clock.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace iokasse {
namespace {

constexpr int countBlocks = 14, timeBlocks = 21;
// "Måletid: 10000 mS", the longest the gate line gets.
constexpr int gateLineBlocks = 17;

void drawPage(int titleY, std::string_view title, std::string_view footerText) {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(titleY, "PC-IOKASSE");
  titleAt(70, title);
  setTextSize(1);
  footer(footerText);
  setTextSize(2);
}

// An empty text still lays the blocks, so a notice from an earlier reading disappears once the
// flag is clear.
void drawOverflow() { redrawCentred(270, countBlocks, boxDriver().overflow ? "OverFlow!" : ""); }

void drawGate(int gate) {
  redrawCentred(130, gateLineBlocks, pc::toCp865("Måletid: ") + pc::formatInt(gate, 3) + " mS");
}

// Takes the second byte of an extended key; another scan code gives nullopt and leaves the gate
// time alone.
std::optional<GateKey> gateKeyOf(std::uint8_t scanCode) {
  switch (scanCode) {
    case pc::scan::Up: return GateKey::Up;
    case pc::scan::Down: return GateKey::Down;
    case pc::scan::PgUp: return GateKey::PgUp;
    case pc::scan::PgDn: return GateKey::PgDn;
    default: return std::nullopt;
  }
}

}  // namespace

void runFrequencyCounter() {
  drawPage(30, "FREKVENS-TÆLLER", "Afslut: Esc, My måletid: ▲/▼, PgUp/PgDn");
  int gate = shortestGateMs;
  centredText(170, "Frekvens:", textColour);
  drawGate(gate);
  for (;;) {
    if (std::optional<double> f = measureFrequency(static_cast<std::uint16_t>(gate))) {
      redrawCentred(200, countBlocks, formatReal(*f, 8, 0) + " Hz");
      drawOverflow();
    }
    if (!pc::keyPressed()) continue;
    std::uint8_t key = pc::readKey();
    if (key == pc::ascii::Esc) return;
    // An extended key such as PgDn arrives as 0 and then its scan code, so only after a 0 is a
    // second byte read.
    if (key != 0) continue;
    if (std::optional<GateKey> step = gateKeyOf(pc::readKey())) {
      gate = steppedGate(gate, *step);
      drawGate(gate);
    }
  }
}

void runPulseCounter() {
  drawPage(30, "Counter", "Esc: Afslut");
  startCounting();
  // A count that stands still is on the screen already (and so is what the overflow flag says of it).
  double shown = -1;
  while (!pc::keyPressed()) {
    double count = readCount();
    // Since shown starts at -1, a first count of 0 still differs and gets drawn.
    if (count == shown) {
      pc::restAfterQuietPoll();
      continue;
    }
    shown = count;
    redrawCentred(170, countBlocks, formatReal(count, 8, 0) + " Pulser");
    drawOverflow();
  }
}

void runPeriodMeter() {
  drawPage(30, "PERIODE-MÅLER", "Esc: Afslut");
  while (!pc::keyPressed()) {
    double t = measurePeriod(10000);
    redrawCentred(170, timeBlocks, formatReal(t, 10, 4) + " Sec");
    // A zero time has no reciprocal, so the Hz line then keeps its previous value.
    if (t != 0) redrawCentred(200, timeBlocks, formatReal(1 / t, 10, 4) + " Hz");
    pc::delay(100);
  }
}

void runPhaseMeter() {
  drawPage(30, "FASE-MÅLER", "Esc: Afslut");
  while (!pc::keyPressed()) {
    double t = measurePhase(1000);
    // Unlike the period meter, a zero result here leaves both lines as they were.
    if (t != 0) {
      redrawCentred(170, timeBlocks, formatReal(t, 10, 8) + " Sec");
      redrawCentred(200, timeBlocks, formatReal(1 / t, 10, 4) + " Hz");
    }
    pc::delay(100);
  }
}

void runHumidityMeter() {
  drawPage(20, "FUGT-MÅLER", "Esc: Afslut");
  constexpr int barWindow = 1;
  const GraphScreen& g = graphScreen();
  // With maxX 639 and maxY 349 the window spans pixels 100 to 539 across and 150 to 299 down.
  defineWindow(barWindow, 100, 150, g.maxX - 200, g.maxY - 200, pageColour);
  setScale(0, 160, 0, 100);
  while (!pc::keyPressed()) {
    selectChannel(0);
    std::optional<double> f = measureFrequency(1000);
    if (!f) break;
    int h = humidityPercent(*f);
    // White from h up to 100 and red below it repaint the full column, so a falling reading leaves
    // no red above its new top.
    barW(0, h, 8, 100, white);
    barW(0, 0, 8, h, red);
    textAbove(5, 10, "0", textColour);
    redrawBelow(5, 10, 4, formatReal(h, 3, 0));
    selectWindow(barWindow);
  }
}

}  // namespace iokasse
