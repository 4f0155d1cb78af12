/*
 * Runs one feedback loop interactively: it simulates the system, draws its curves and reads keys
 * until Esc or Ctrl-C. runSystem holds the cycle, and doKey turns a key into a redraw, a dialog, a
 * log or a parameter step; the key that doKey returns steers the next turn. LoopSystem carries the
 * parameters, the window position and the simulated curves, while GraphSelection says which curves
 * are scaled and drawn. The order simulateWindow, drawAxes, drawCurves matters, because the axes
 * are scaled from the simulated values and the curves are drawn into that scale.
 */
#include "loopsim/run_screen.h"

#include <algorithm>

#include "graphwin/graph_window.h"
#include "graphwin/graphics_start.h"
#include "loopsim/batch_log.h"
#include "loopsim/controller.h"
#include "loopsim/converter_dialog.h"
#include "loopsim/graph_log.h"
#include "loopsim/help_screen.h"
#include "loopsim/key_reader.h"
#include "loopsim/parameter_dialog.h"
#include "loopsim/run_keys.h"
#include "loopsim/simulation.h"
#include "loopsim/texts.h"
#include "loopsim/trim_real.h"
#include "pc/clock.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/sound.h"

namespace loopsim {
namespace {

constexpr int maxFirstSample = 10000;
constexpr int charWidth = 8;

RunKey readRunKey() {
  unsigned char ch = readKey();
  // An extended key arrives as 0 followed by a scan code; the second read takes that code out of
  // the queue, or it would pass for the next key.
  unsigned char scan = ch == 0 ? readKey() : 0;
  return translateKey(ch, scan);
}

// A key of the reset and the curve selection; an extended key is 0 unless it moves the window.
unsigned char readChoiceKey() {
  unsigned char ch = readKey();
  if (ch != 0) return ch;
  switch (readKey()) {
    case pc::scan::Left:
    case pc::scan::CtrlLeft: return '<';
    case pc::scan::Right:
    case pc::scan::CtrlRight: return '>';
    default: return 0;
  }
}

void showStatus(const std::string& text) { graphwin::showStatus(graphwin::unitWindow(), text); }

void chooseCurve(LoopSystem& s, GraphSelection& selection) {
  unsigned char key = readKey();
  if (key == 0) {
    readKey();  // an extended key names no curve
    return;
  }
  if (selectCurve(selection, s.changeSign, key)) redrawAll(s, selection);
}

void carryOut(LoopSystem& s, const GraphSelection& selection, KeyEffect effect) {
  switch (effect) {
    case KeyEffect::FullRedraw: redrawAll(s, selection); break;
    case KeyEffect::ChangeBox: drawChangeBox(s); break;
    case KeyEffect::Refused: pc::bell(); break;
    // Nothing is drawn here for new curves; the picture then rests on the two tests at the top of
    // the loop in runSystem.
    case KeyEffect::NewCurves: break;
  }
}

void resetOne(LoopSystem& s, const GraphSelection& selection) {
  showStatus("Reset ? ");
  unsigned char key = readChoiceKey();
  // Eleven blanks cover the eight characters of the prompt before the reset draws anything.
  showStatus(std::string(11, ' '));
  carryOut(s, selection, resetParameter(s, key));
}

// Carries out a key; gives the key that the cycle goes on with (the one that stopped "@").
RunKey doKey(LoopSystem& s, GraphSelection& selection, RunKey key) {
  switch (key.ch) {
    case escKey:
    case ctrlC: break;
    case ' ': redrawAll(s, selection); break;
    case 'g':
    case 'G': chooseCurve(s, selection); break;
    case '0': resetOne(s, selection); break;
    case 'c':
    case 'C':
      // Only the colours change, so the stored curves are drawn again without a new simulation.
      setColourTable(s.colours, !inColour(s.colours));
      drawAxes(s, selection);
      drawCurves(s, selection);
      break;
    case 'H': showHelp(s.colours); break;
    case 'h': showLegend(s.colours); break;
    case '@': return shiftAutomatically(s, selection);
    case '?': showParameters(s); break;
    case 'l':
    case 'L': writeGraphLog(s); break;
    case 'w':
    case 'W': appendBatchLog(s); break;
    case '4': daDialog(s, false); break;
    case '5': daDialog(s, true); break;
    case '6': adDialog(s); break;
    default: carryOut(s, selection, applyStepKey(s, key));
  }
  return key;
}

int curveColour(const ColourTable& c, int graph) {
  switch (graph) {
    case graphR: return c.R;
    case graphO: return c.O;
    case graphC: return c.C;
    case graphEO: return c.EO;
    case graphE: return c.E;
    case graphM: return c.M;
    case graphMp: return c.Mp;
    case graphMi: return c.Mi;
    default: return c.Md;
  }
}

}  // namespace

void drawAxes(LoopSystem& s, const GraphSelection& selection) {
  // Both limits start at 0, so the zero line is in the range even when the selected curves lie
  // wholly above or below it: curves from 2 to 5 give 0 to 5.
  Real yMin = 0, yMax = 0;
  for (int g = 0; g < graphCount; ++g) {
    if (!selection.test(g)) continue;
    yMin = std::min(yMin, graphwin::minimum(s.graphs[g]));
    yMax = std::max(yMax, graphwin::maximum(s.graphs[g]));
  }
  // With no curve selected, or with all of them at zero, the range would have no height; 0 to 1
  // stands in.
  if (yMin == 0 && yMax == 0) yMax = 1;
  graphwin::GraphWindow& w = graphwin::unitWindow();
  graphwin::setYRange(w, yMin, yMax);
  graphwin::setTitles(w, s.processName, creditText);
  graphwin::setAxisName(w, "T");
  graphwin::drawWindow(w, s.samples, s.firstSample, s.Tentered);
}

void drawChangeBox(const LoopSystem& s) {
  const graphwin::GraphWindow& w = graphwin::unitWindow();
  int width = graphwin::width(w);
  pc::setFillStyle(pc::FillPattern::Solid, s.colours.panelBack);
  pc::bar(width - 12, 0, width, 10);
  pc::setColor(s.colours.panelText);
  pc::outTextXY(width - 10, 2, s.changeSign > 0 ? "+" : "-");
  std::string factor = trimReal(s.changeFactor, 4);
  pc::bar(width - 34, 9, width, 20);
  // Right-aligned by its length: "0.25" has four characters and starts at width - 34, the left
  // edge of the bar.
  pc::outTextXY(width - charWidth * static_cast<int>(factor.size()) - 2, 10, factor);
}

void drawCurves(LoopSystem& s, const GraphSelection& selection) {
  drawChangeBox(s);
  for (int g = 0; g < graphCount; ++g) {
    graphwin::setColour(s.graphs[g], curveColour(s.colours, g));
    graphwin::setMarkers(s.graphs[g], g != graphR);
  }
  // The measured output last, on top of the others.
  for (int g : {graphR, graphEO, graphO, graphE, graphM, graphMd, graphMi, graphMp, graphC})
    if (selection.test(g)) graphwin::draw(s.graphs[g]);
  // A refused dead time is told here: written as a line it would land over the curves.
  if (s.deadTime.refusedDelay) showStatus(blocks::deadTimeRefusal(*s.deadTime.refusedDelay));
}

// Each frame moves half a window, rounded down; set-up keeps samples at 3 or more, so the step is
// at least 1. The keyboard is polled once a frame, after the redraw and before the pause, so a key
// pressed during the pause is seen after the next frame.
RunKey shiftAutomatically(LoopSystem& s, const GraphSelection& selection) {
  for (;;) {
    int next = s.firstSample + s.samples / 2;
    bool atEnd = next >= maxFirstSample;
    s.firstSample = std::min(next, maxFirstSample);
    redrawAll(s, selection);
    if (keyWaiting()) return readRunKey();
    // The last frame is already drawn, and '@' goes back as an ordinary key so that runSystem
    // waits for the next one.
    if (atEnd) return {'@'};
    // The pause shrinks as the window moves out, since each redraw simulates from n = 0 and takes
    // longer: a window of 100 samples starting at 50 gives 1350, and from a sum of 1500 on there
    // is none.
    int wait = 1500 - (s.firstSample + s.samples);
    if (wait > 0) pc::delay(wait);
  }
}

void redrawAll(LoopSystem& s, const GraphSelection& selection) {
  simulateWindow(s);
  drawAxes(s, selection);
  drawCurves(s, selection);
}

bool runSystem(LoopSystem& s, GraphSelection& selection, const std::string& notice) {
  startConverters(s);
  s.changeSign = 1;
  s.changeFactor = 1;
  s.refType = 'S';
  s.refJump = true;
  s.refCont = true;
  selection = initialSelection(s.processType, s.controllerType);
  if (s.samples < 3) s.samples = 3;
  // Only values above 640 are cut: 700 becomes 638, while 640 stays.
  if (s.samples > 640) s.samples = 638;
  graphwin::startGraphics();
  simulateWindow(s);
  drawAxes(s, selection);
  if (!notice.empty()) showStatus(notice);
  // The blank sends the first turn through the same tests as a typed key, without doKey being
  // called for it.
  RunKey key{' '};
  while (key.ch != escKey && key.ch != ctrlC) {
    if (simulatesAfter(key.ch)) simulateWindow(s);
    if (drawsCurvesAfter(key.ch)) drawCurves(s, selection);
    key = doKey(s, selection, readRunKey());
  }
  graphwin::stopGraphics();
  return key.ch == ctrlC;
}

}  // namespace loopsim
