/*
 * Shows a finished measuring pass as four curves with a legend and a parameter box, then lets keys
 * bring single curves to the front. drawGraph styles the curves, starts graphics, scales the
 * window and draws; followGraphKeys must come after it, since it draws on the same screen and
 * closes graphics when it returns. The pass holds the curves and must already be filled by the
 * instruments.
 */
#include "measim/graph.h"

#include <optional>
#include <string>
#include <string_view>

#include "graphwin/graphwin.h"
#include "measim/texts.h"
#include "pc/cp865.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace measim {
namespace {

namespace colour {
constexpr int black = 0, green = 2, cyan = 3, red = 4, yellow = 14, white = 15;
}

constexpr int lineStyle = 0, stepStyle = 1;

// The colours here are repeated in the legend and in the instruments' parameter texts, so a change
// must be made in all three places. The maximum is drawn as a line, and the other curves, which
// hold a value until the next one, as steps.
void styleCurves(MeasuringPass& pass) {
  using graphwin::setColour, graphwin::setStyle;
  setColour(pass.maxLevel, colour::red);
  setStyle(pass.maxLevel, lineStyle);
  setColour(pass.actualLevel, colour::green);
  setStyle(pass.actualLevel, stepStyle);
  setColour(pass.type1, colour::yellow);
  setStyle(pass.type1, stepStyle);
  setColour(pass.type2, colour::cyan);
  setStyle(pass.type2, stepStyle);
}

// Takes UTF-8 and converts it to code page 865, so that the Danish letters come out right on the
// graphics screen. The colour is set on every call, so no text depends on what was drawn before
// it.
void text(int x, int y, int c, std::string_view utf8) {
  pc::setColor(c);
  pc::outTextXY(x, y, pc::toCp865(utf8));
}

std::string real(double v) { return pc::formatReal(v, 9, 6); }
std::string integer(int v) { return pc::formatInt(v, 3); }

// Clears a background for text, and so has to be drawn after the curves and before the texts that
// stand on it.
void blackBox(int left, int top, int right, int bottom) {
  pc::setFillStyle(pc::FillPattern::Solid, colour::black);
  pc::bar(left, top, right, bottom);
}

void drawLegend() {
  blackBox(50, 15, 285, 69);
  text(55, 20, colour::red, "Max måleniveau");
  text(55, 31, colour::green, "Faktiske niveau");
  text(55, 42, colour::cyan, "Målt niveau type2:  fast tid  / variabel sted, integration");
  text(55, 53, colour::yellow, "Målt niveau type1:  fast sted / variabel tid");
}

// The box is shorter than its texts: the instruments' lower lines stand on the graph.
void drawParameters(const Parameters& p) {
  blackBox(250, 290, 535, 366);
  text(255, 300, colour::white, "Anvendelse:");
  text(255, 311, colour::white, "   Proceskonstant :" + real(p.processConstant));
  text(255, 322, colour::white, "   Samplingstid   :" + real(p.sampleTime));
  text(255, 333, colour::white, "   Oplösning      :" + integer(p.resolution));
  text(255, 360, colour::cyan, "Måleudstyr 2:");
  text(255, 371, colour::cyan, "   Måleenhed      :" + real(p.type2Unit));
  text(255, 382, colour::cyan, "   Samplingstid   :" + real(p.type2Period));
  text(255, 393, colour::cyan, "   Oplösning      :" + integer(p.type2Window));
  text(255, 410, colour::yellow, "Måleudstyr 1:");
  text(255, 421, colour::yellow, "   Måleenhed      :" + real(p.type1Unit));
  text(255, 432, colour::yellow, "   Tidsoplösning  :" + real(p.type1Tick));
}

// The last of the keys waiting, after waiting for one. An extended key counts as none, so that
// its scan code is not taken for a character.
std::optional<std::uint8_t> lastWaitingKey() {
  std::optional<std::uint8_t> last;
  // The first read waits for a key; the loop then empties the queue. With '1' and '2' waiting the
  // result is '2', and with '1' and then an arrow key it is none.
  do {
    std::uint8_t ch = pc::readKey();
    if (ch == 0) {
      pc::readKey();
      last.reset();
    } else {
      last = ch;
    }
  } while (pc::keyPressed());
  return last;
}

}  // namespace

void drawGraph(const Parameters& p, MeasuringPass& pass) {
  styleCurves(pass);
  graphwin::GraphWindow& w = graphwin::unitWindow();
  graphwin::setTitles(w, pc::toCp865("Hastighedsmåling med optiske skiver"), creditText);
  graphwin::setColours(w, 1, colour::white, colour::black, colour::black, colour::white);
  graphwin::setAxisName(w, "T");
  graphwin::startGraphics(pc::toCp865("Fejl - grafikdriver mangler / passer ikke "));
  graphwin::setXRange(w, 0, pass.samples);
  // A fifth of the height stays free above the top level: a maxLevel of 15 gives an axis up to 18.
  graphwin::setYRange(w, 0, 1.2 * p.maxLevel);
  graphwin::drawWindow(w, pass.samples, 0, 1.0);
  // Later curves cover earlier ones, so type 2 starts out in front.
  for (const graphwin::GraphSeries* curve : {&pass.maxLevel, &pass.actualLevel, &pass.type1, &pass.type2})
    graphwin::draw(*curve);
  drawLegend();
  drawParameters(p);
}

// Only the chosen curve is drawn again, over whatever is on the screen; the axes, the boxes and
// the other curves are left as they are. Other keys are ignored.
GraphEnd followGraphKeys(const MeasuringPass& pass) {
  constexpr std::uint8_t ctrlC = 3;
  for (;;) {
    std::optional<std::uint8_t> key = lastWaitingKey();
    if (!key) continue;
    switch (*key) {
      case '0':
        graphwin::draw(pass.actualLevel);
        break;
      case '1':
        graphwin::draw(pass.type1);
        break;
      case '2':
        graphwin::draw(pass.type2);
        break;
      case pc::ascii::Enter:
        // Graphics is left before either return, because the next pass begins with a dialog on the
        // text screen.
        graphwin::stopGraphics();
        return GraphEnd::NextPass;
      case pc::ascii::Esc:
      case ctrlC:
        graphwin::stopGraphics();
        return GraphEnd::EndProgram;
      default:
        break;
    }
  }
}

}  // namespace measim
