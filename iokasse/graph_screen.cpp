/*
 * Draws text, world-coordinate graphics, strip charts and input prompts on an EGA screen divided
 * into windows. The shared GraphScreen holds the windows, and each window keeps its own scale and
 * pen. World drawing maps its points through the current window's scale, sets the view port to
 * that window and then draws in pixels relative to it, while text sets the view port to the whole
 * screen. The screen must be opened first, then a window defined or selected, and its scale set
 * before anything is drawn in world units.
 */
#include "iokasse/graph_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/program.h"
#include "pc/text.h"

namespace iokasse {
namespace {

constexpr int scrollMargin = 200;

// Waits for a key so that the message can be read before the program ends; it does not return, so
// callers need no error path.
[[noreturn]] void reportGraphicsError(pc::GraphResult code) {
  pc::writeLn("Graphics error: " + pc::graphErrorMessage(code));
  pc::readKey();
  pc::exitProgram(1);
}

void wholeScreen() {
  const GraphScreen& g = graphScreen();
  pc::setViewPort(0, 0, g.maxX, g.maxY, true);
}

ScreenWindow& currentWindow() { return graphScreen().windows[graphScreen().current]; }

// World drawing always goes into the current window, whatever a text placement left as view port.
void enterWindow() {
  // The far edges belong to the view port: a window at 100 with width 400 covers pixels 100 to
  // 500, so the end of the scale, which maps to 400, is still visible.
  const ScreenWindow& w = currentWindow();
  pc::setViewPort(w.left, w.top, w.left + w.width, w.top + w.height, true);
}

// Pixels beyond the 16-bit range stay at its ends, so a line towards them keeps its direction.
std::int16_t toPixel(double position) {
  constexpr double low = std::numeric_limits<std::int16_t>::min(), high = std::numeric_limits<std::int16_t>::max();
  // A scale set over an empty range can give NaN. The clamp would let it through, and converting
  // it to an integer is undefined.
  if (std::isnan(position)) return 0;
  return static_cast<std::int16_t>(pc::roundHalfAway(std::clamp(position, low, high)));
}

// Only narrows; unlike toPixel it does not hold values at the ends of the range.
std::int16_t toInt16(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

GraphScreen& graphScreen() {
  static GraphScreen screen;
  return screen;
}

void openGraphScreen(int background) {
  if (pc::GraphResult found = pc::detectGraphics(); found != pc::GraphResult::Ok) reportGraphicsError(found);
  if (pc::GraphResult opened = pc::initGraphics(pc::VideoMode::Ega640x350); opened != pc::GraphResult::Ok)
    reportGraphicsError(opened);
  GraphScreen& g = graphScreen();
  g.maxX = toInt16(pc::getMaxX());
  g.maxY = toInt16(pc::getMaxY());
  g.centreX = toInt16(g.maxX / 2);
  g.maxColour = pc::getMaxColor();
  // Must follow the limits and the colour above, which setTextSize uses for its view port and fill
  // style.
  setTextSize(1);
  g.background = background;
  pc::setBkColor(background);
  // Reserved once, so that scrolling a window within this size need not allocate at each step.
  g.scrollBuffer.pixels.reserve(static_cast<std::size_t>(g.maxX - scrollMargin) * (g.maxY - scrollMargin));
}

void closeGraphScreen() {
  graphScreen().scrollBuffer = {};
  pc::closeGraphics();
}

// The view port is widened first, as only its area is cleared. Window definitions, scales and pens
// stay as they were.
void clearScreen(int background) {
  graphScreen().background = background;
  pc::setBkColor(background);
  wholeScreen();
  pc::clearViewPort();
}

// Also resets justification, line style and fill style. Text is centred on its point from here on,
// so the distances given to the text placement functions run to the middle of the text, not to its
// edge.
void setTextSize(int size) {
  wholeScreen();
  pc::setTextMagnification(size);
  pc::setTextJustify(pc::HorizJustify::Center, pc::VertJustify::Center);
  pc::setLineStyle(pc::LineStyle::Solid, 0xFFFF, pc::normalWidth);
  pc::setFillStyle(pc::FillPattern::Empty, graphScreen().maxColour);
}

// Leaves the view port on the whole screen and the text's colour set, so drawing that follows must
// enter its window again.
void textAt(int x, int y, std::string_view text, int colour) {
  wholeScreen();
  pc::setColor(colour);
  pc::outTextXY(x, y, text);
}

void textLeftOf(int dx, int dy, std::string_view text, int colour) {
  const ScreenWindow& w = currentWindow();
  textAt(w.left - dx, w.top + dy, text, colour);
}

void textRightOf(int dx, int dy, std::string_view text, int colour) {
  const ScreenWindow& w = currentWindow();
  textAt(w.left + w.width + dx, w.top + dy, text, colour);
}

void textAbove(int dx, int dy, std::string_view text, int colour) {
  const ScreenWindow& w = currentWindow();
  textAt(w.left + dx, w.top - dy, text, colour);
}

void textBelow(int dx, int dy, std::string_view text, int colour) {
  const ScreenWindow& w = currentWindow();
  textAt(w.left + dx, w.top + w.height + dy, text, colour);
}

void defineWindow(int number, int left, int top, int width, int height, int colour) {
  ScreenWindow& w = graphScreen().windows[number];
  w.left = toInt16(left);
  w.top = toInt16(top);
  w.width = toInt16(width);
  w.height = toInt16(height);
  w.penX = w.penY = 0;
  // Higher than the step of a chart, which tells stripChart to start a new trace at mid height.
  w.stripPosition = 255;
  // Selected before the bar is drawn, because the bar's coordinates are relative to the window.
  // The scale is not touched, so setScale is still needed.
  selectWindow(number);
  pc::setFillStyle(pc::FillPattern::Solid, colour);
  pc::bar(0, 0, width, height);
}

void selectWindow(int number) {
  GraphScreen& g = graphScreen();
  g.current = number;
  const ScreenWindow& w = g.windows[number];
  g.width = w.width;
  g.height = w.height;
  g.halfWidth = toInt16(w.width / 2);
  g.halfHeight = toInt16(w.height / 2);
  enterWindow();
  pc::moveTo(w.penX, w.penY);
}

// Applies to the current window only, and neither range may be empty. For 400 by 180 pixels with x
// 0..100 and y 0..40 the scales are 4 and 4.5 and the y offset is 180: y 0 lands on the bottom
// edge and y 40 on the top.
void setScale(double xMin, double xMax, double yMin, double yMax) {
  ScreenWindow& w = currentWindow();
  w.xScale = w.width / (xMax - xMin);
  w.yScale = w.height / (yMax - yMin);
  w.xOffset = -xMin * w.xScale;
  w.yOffset = yMin * w.yScale + w.height;
}

pc::Point worldToPixel(double x, double y) {
  const ScreenWindow& w = currentWindow();
  return {toPixel(x * w.xScale + w.xOffset), toPixel(w.yOffset - y * w.yScale)};
}

void lineW(double x1, double y1, double x2, double y2, int colour) {
  pc::Point from = worldToPixel(x1, y1), to = worldToPixel(x2, y2);
  enterWindow();
  pc::setColor(colour);
  pc::line(from.x, from.y, to.x, to.y);
}

// Continues from the window's own pen, kept in pixels, so text or another window drawn in between
// does not break the curve. A new scale does not move the pen.
void lineToW(double x, double y, int colour) {
  ScreenWindow& w = currentWindow();
  pc::Point to = worldToPixel(x, y);
  enterWindow();
  pc::setColor(colour);
  pc::line(w.penX, w.penY, to.x, to.y);
  w.penX = toInt16(to.x);
  w.penY = toInt16(to.y);
}

void barW(double x1, double y1, double x2, double y2, int colour) {
  pc::Point a = worldToPixel(x1, y1), b = worldToPixel(x2, y2);
  enterWindow();
  pc::setFillStyle(pc::FillPattern::Solid, colour);
  pc::bar(a.x, a.y, b.x, b.y);
}

void dotW(double x, double y, double radius, int colour) {
  pc::Point centre = worldToPixel(x, y);
  // The radius is in units of the x axis; the y scale has no part in it.
  int r = toPixel(radius * currentWindow().xScale);
  enterWindow();
  pc::setColor(colour);
  pc::setFillStyle(pc::FillPattern::Solid, colour);
  pc::pieSlice(centre.x, centre.y, 0, 360, r);
}

// New points go into the columns from zone on, one per call. With width 400 and step 20 they run
// from 360 to 379, then the picture moves 20 to the left and the next point is at 360 again. The
// last 20 columns are left undrawn, so each scroll brings blank columns into the zone. The line
// takes the colour and style already set.
void stripChart(int step, double value) {
  ScreenWindow& w = currentWindow();
  int zone = w.width - 2 * step;
  if (w.stripPosition > step) {
    w.penX = toInt16(zone);
    w.penY = toInt16(w.height / 2);
  }
  ++w.stripPosition;
  if (w.stripPosition >= step) {
    scrollLeft(step);
    w.stripPosition = 0;
  }
  std::int16_t y = toPixel(w.yOffset - value * w.yScale);
  enterWindow();
  pc::line(w.penX, w.penY, zone + w.stripPosition, y);
  w.penX = toInt16(zone + w.stripPosition);
  w.penY = y;
}

void scrollLeft(int step) {
  ScreenWindow& w = currentWindow();
  GraphScreen& g = graphScreen();
  enterWindow();
  pc::getImage(step, 0, w.width, w.height, g.scrollBuffer);
  pc::putImage(0, 0, g.scrollBuffer, pc::PutMode::Copy);
  // The last point was one column short of the zone's end, so after the shift it lies one column
  // before the zone: 379 becomes 359. Its height is unchanged.
  w.penX = toInt16(w.width - 2 * step - 1);
}

// The points are already pixels within the window, so the scale is not applied, and the pen stays
// where it was.
void polylineInWindow(std::span<const TracePoint> points, int colour) {
  std::vector<pc::Point> pixels;
  pixels.reserve(points.size());
  for (const TracePoint& p : points) pixels.push_back({p.x, p.y});
  enterWindow();
  pc::setColor(colour);
  pc::drawPoly(pixels);
}

std::string formatReal(double value, int width, int decimals) { return pc::formatReal(value, width, decimals); }

// Highest bit first, with spaces only between digits: 5 with spacing 1 gives "0 0 0 0 0 1 0 1".
// The spacing must not be negative.
std::string bitString(std::uint8_t byte, int spacing) {
  std::string text;
  for (int bit = 7; bit >= 0; --bit) {
    text += (byte >> bit & 1) ? '1' : '0';
    if (bit > 0) text.append(static_cast<std::size_t>(spacing), ' ');
  }
  return text;
}

// Backspace takes the last character back, restoring the screen under it; keys that make no
// character (extended keys, control codes) are passed over.
std::string inputText(int x, int y, std::string_view prompt, int colour) {
  textAt(x, y, prompt, colour);
  // The prompt is centred on x, so half its width leads to its right end. From there a is the
  // centre of the next character's cell.
  int a = x + pc::textWidth(prompt) / 2;
  const int cell = pc::textWidth("M");
  const int height = pc::textHeight("M");
  const int top = y - height / 2;
  std::string answer;
  std::vector<pc::Image> under;  // the screen beneath each character of the answer
  for (;;) {
    std::uint8_t key = pc::readKey();
    if (key == pc::ascii::Enter) return answer;
    if (key == 0) {
      // An extended key sends a second byte after the zero; left unread, it would be taken for a
      // typed character.
      pc::readKey();
    } else if (key == pc::ascii::Backspace && !answer.empty()) {
      a -= cell;
      answer.pop_back();
      wholeScreen();
      // Each typed character has one saved image, so the last image always belongs to the
      // character just removed.
      pc::putImage(a - cell / 2, top, under.back(), pc::PutMode::Copy);
      under.pop_back();
    } else if (key >= ' ') {
      if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
      wholeScreen();
      under.emplace_back();
      const int left = a - cell / 2;
      // Saved before the character is drawn; the corners are inclusive, hence the - 1.
      pc::getImage(left, top, left + cell - 1, top + height - 1, under.back());
      answer += static_cast<char>(key);
      textAt(a, y, answer.substr(answer.size() - 1), colour);
      a += cell;
    }
  }
}

// Text that is not a number gives 0, which the caller cannot tell from a typed zero.
double inputReal(int x, int y, std::string_view prompt, int colour) {
  pc::ValResult<double> number = pc::readReal(inputText(x, y, prompt, colour));
  return number.ok() ? number.value : 0;
}

}  // namespace iokasse
