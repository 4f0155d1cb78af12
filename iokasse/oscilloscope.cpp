#include "iokasse/oscilloscope.h"

#include <span>
#include <vector>

#include "iokasse/box_driver.h"
#include "iokasse/capture.h"
#include "iokasse/graph_screen.h"
#include "iokasse/scope_keys.h"
#include "iokasse/screen_page.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace iokasse {
namespace {

constexpr int traceWindow = 1;
constexpr int windowLeft = 75, windowTop = 100, windowWidth = 500, windowHeight = 200;
constexpr double fullScaleVolts = 4.095;
constexpr double countsPerPixel = 4095.0 / windowHeight;
constexpr int markerBlocks = 5, statusBlocks = 48;
constexpr int traceWaitMs = 4;

int markerRow(std::uint16_t level) { return static_cast<int>(pc::roundHalfAway((4095 - level) / countsPerPixel)); }

void drawMarker(std::uint16_t level) {
  textRightOf(20, markerRow(level), "<" + formatReal(level * fullScaleVolts / 4095, 0, 2), textColour);
}

void eraseMarker(std::uint16_t level) { textRightOf(20, markerRow(level), blocks(markerBlocks), pageColour); }

void drawStatus(const std::string& text) {
  textBelow(250, 10, blocks(statusBlocks), pageColour);
  textBelow(250, 10, text, textColour);
}

void drawVoltageLabels() {
  const struct {
    int dy;
    double volts;
  } labels[] = {{5, fullScaleVolts}, {50, fullScaleVolts * 3 / 4}, {100, fullScaleVolts / 2}, {150, fullScaleVolts / 4}};
  for (const auto& label : labels) textLeftOf(40, label.dy, formatReal(label.volts, 0, 1) + " Volt", textColour);
  textLeftOf(40, 195, "0.0 Volt", textColour);
}

void drawGrid(double verticalReach) {
  setScale(0, 10, -10, 10);
  for (int x = 0; x <= 10; ++x) lineW(x, -verticalReach, x, verticalReach, red);
  for (int y = -10; y <= 10; ++y) lineW(0, y, 10, y, red);
}

void drawPage(const ScopeSettings& s) {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(20, "PC-IOKASSE");
  titleAt(70, "OSCILLOSCOPE");
  setTextSize(1);
  footer("Afslut: Esc, Trig : ▲/▼, PgUp/PgDn, SampRate: Home/End, Save: Ins");
  defineWindow(traceWindow, windowLeft, windowTop, windowWidth, windowHeight, white);
  drawVoltageLabels();
  drawStatus(scopeStatus(s.rate));
}

// The trace shown last is drawn over in white before the new one goes on in red. Once re-armed,
// the capture may fill either buffer again, so the screen keeps its own copy of what it shows.
void showNewTrace(std::vector<TracePoint>& shown) {
  CaptureTask& c = captureTask();
  polylineInWindow(std::span(c.b.load(), c.n), white);
  polylineInWindow(std::span(c.a.load(), c.n), red);
  shown.assign(c.a.load(), c.a.load() + c.n);
  boxDriver().tasks.captureIdle.store(false, std::memory_order_release);
  drawGrid(20);
}

// A trace takes n samples, several milliseconds even at the fastest rate, so the loop rests
// between its looks.
void waitForKeyShowingTraces(std::vector<TracePoint>& shown) {
  while (!pc::keyPressed()) {
    if (boxDriver().tasks.captureIdle.load(std::memory_order_acquire))
      showNewTrace(shown);
    else
      pc::delay(traceWaitMs);
  }
}

void handleExtendedKey(ScopeSettings& s, std::uint8_t scanCode, const std::vector<TracePoint>& shown) {
  eraseMarker(s.triggerLevel);
  std::string failure;
  if (applyScopeKey(s, scanCode)) {
    stopSampling();
    TraceSave save = saveTrace(static_cast<int>(shown.size()), shown.data());
    // Until the next key the status line says that the trace was not kept.
    if (!save.saved) failure = "Write Error ! " + save.name + " not saved";
  }
  captureTask().triggerLevel = s.triggerLevel;
  drawMarker(s.triggerLevel);
  drawStatus(failure.empty() ? scopeStatus(s.rate) : failure);
  startSampling(s.rate);
}

}  // namespace

void runOscilloscope() {
  ScopeSettings s;
  drawPage(s);
  startCapture(s.triggerLevel, windowWidth, static_cast<std::uint16_t>(pc::roundHalfAway(countsPerPixel)));
  // Until the first trace, the empty buffer the capture starts from.
  std::vector<TracePoint> shown(captureTask().a.load(), captureTask().a.load() + windowWidth);
  drawMarker(s.triggerLevel);
  drawGrid(10);
  startSampling(s.rate);
  std::uint8_t key = 0;
  do {
    waitForKeyShowingTraces(shown);
    std::uint8_t read = pc::readKey();
    if (read == 0)
      handleExtendedKey(s, pc::readKey(), shown);
    else
      key = read;
  } while (key != pc::ascii::Esc || pc::keyPressed());
  stopCapture();
  stopSampling();
}

}  // namespace iokasse
