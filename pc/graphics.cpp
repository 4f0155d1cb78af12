/*
 * Keeps the painter's settings and the last start's result, and does the basic drawing into the
 * pixels of video(). Drawing calls turn view-port coordinates into screen ones with absoluteX and
 * absoluteY, cut them to a Box and count the change with markChanged. Settings are fetched through
 * painter::settings(), which compares their mode with the adapter's at each call and starts afresh
 * when they differ. initGraphics checks all it needs before it switches the mode.
 */
#include "pc/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "pc/font.h"
#include "pc/graphics_painter.h"
#include "pc/settings.h"

namespace pc {
namespace painter {

// Also used as a bit mask, which works because 3 and 15 are unbroken runs of low bits: colour 17
// becomes 1 in a 16-colour mode, and 6 becomes 2 in the four-colour mode.
int maxColour(VideoMode mode) { return mode == VideoMode::Cga320x200 ? 3 : 15; }

namespace {

AspectRatio defaultAspect(VideoMode mode) {
  switch (mode) {
    case VideoMode::Ega640x350: return {7750, 10000};
    case VideoMode::Cga320x200: return {8333, 10000};
    default: return {10000, 10000};
  }
}

Settings defaults(VideoMode mode) {
  Settings s;
  s.mode = mode;
  s.viewPort = {0, 0, modeWidth(mode) - 1, modeHeight(mode) - 1, true};
  s.colour = maxColour(mode);
  s.fill = {FillPattern::Solid, maxColour(mode)};
  s.aspect = defaultAspect(mode);
  return s;
}

Settings& stored() {
  static Settings s;
  return s;
}

}  // namespace

// The reference is to one static object, so it stays valid, but a later call after a mode switch
// overwrites what it shows.
Settings& settings() {
  Settings& s = stored();
  if (s.mode != video().mode) s = defaults(video().mode);
  return s;
}

// Needed beside settings(), which notices only a different mode: starting the same mode again
// would otherwise keep the old colours and view port.
void resetSettings() { stored() = defaults(video().mode); }

// In the four-colour mode s.background holds the colour that index 0 shows, not an index to fill
// with.
int backgroundIndex() {
  const Settings& s = settings();
  return s.mode == VideoMode::Cga320x200 ? 0 : s.background;
}

Box drawingBox() {
  const VideoAdapter& v = video();
  if (!isGraphicsMode(v)) return {};
  Box box{0, 0, v.width - 1, v.height - 1};
  const ViewPort& port = settings().viewPort;
  // A view port may reach past the screen: one from 600 to 700 across a 640-pixel screen is cut to
  // 600..639. Without clipping the whole screen is open to drawing.
  if (port.clip) {
    box.left = std::max(box.left, port.left);
    box.top = std::max(box.top, port.top);
    box.right = std::min(box.right, port.right);
    box.bottom = std::min(box.bottom, port.bottom);
  }
  return box;
}

void plot(const Box& box, long long x, long long y, int colour) {
  if (!box.contains(x, y)) return;
  VideoAdapter& v = video();
  // The index stays inside pixels because the box lies on the screen: at width 320, the point (5,
  // 2) is 2 * 320 + 5 = 645.
  v.pixels[static_cast<std::size_t>(y * v.width + x)] = static_cast<std::uint8_t>(colour & maxColour(v.mode));
}

void fillRect(const Box& box, long long left, long long top, long long right, long long bottom, int colour) {
  left = std::max<long long>(left, box.left);
  top = std::max<long long>(top, box.top);
  right = std::min<long long>(right, box.right);
  bottom = std::min<long long>(bottom, box.bottom);
  // std::fill needs its range in order, so a rectangle wholly beside the box has to stop here. One
  // above or below it leaves the loop empty. Corners are not swapped.
  if (right < left) return;
  VideoAdapter& v = video();
  const auto index = static_cast<std::uint8_t>(colour & maxColour(v.mode));
  for (long long y = top; y <= bottom; ++y) {
    auto row = v.pixels.begin() + static_cast<std::ptrdiff_t>(y * v.width);
    std::fill(row + left, row + right + 1, index);
  }
}

// Added as long long, so that a large coordinate plus the view port's offset cannot overflow an
// int before clipping.
long long absoluteX(long long x) { return settings().viewPort.left + x; }
long long absoluteY(long long y) { return settings().viewPort.top + y; }

void markChanged() { ++video().changes; }

}  // namespace painter

namespace {

GraphResult& lastResult() {
  static GraphResult result = GraphResult::Ok;
  return result;
}

GraphResult fail(GraphResult code) {
  lastResult() = code;
  return code;
}

}  // namespace

GraphResult detectGraphics() {
  return settings().graphicsNone ? GraphResult::NotDetected : GraphResult::Ok;
}

GraphResult initGraphics(VideoMode mode) {
  if (const GraphResult detected = detectGraphics(); detected != GraphResult::Ok) return fail(detected);
  if (mode == VideoMode::Text80x25) return fail(GraphResult::InvalidMode);
  // Text needs the 8x8 font, and text written at the cursor the mode's cell font.
  if (!consoleFont(8).font || !consoleFont(graphicsCellHeight(mode)).font) return fail(GraphResult::FontNotFound);
  // The fonts are checked before this, so a failed start leaves the screen alone. The mode is set
  // before the settings are reset, since their defaults are taken from video().mode.
  setVideoMode(mode);
  painter::resetSettings();
  lastResult() = GraphResult::Ok;
  return GraphResult::Ok;
}

void closeGraphics() {
  setVideoMode(VideoMode::Text80x25);
  painter::resetSettings();
}

// Reading clears the code: after a start that failed for its font, the first call gives
// FontNotFound and the next Ok.
GraphResult graphResult() { return std::exchange(lastResult(), GraphResult::Ok); }

std::string graphErrorMessage(GraphResult code) {
  switch (code) {
    case GraphResult::Ok: return "No error";
    case GraphResult::NoInitGraph: return "Graphics not initialized";
    case GraphResult::NotDetected: return "Graphics hardware not detected";
    case GraphResult::FontNotFound: return "Font file not found";
    case GraphResult::InvalidMode: return "Invalid graphics mode";
  }
  return "Graphics error";
}

int getMaxX() { return video().width - 1; }
int getMaxY() { return video().height - 1; }
int getMaxColor() { return painter::maxColour(video().mode); }

void setViewPort(int left, int top, int right, int bottom, bool clip) {
  painter::Settings& s = painter::settings();
  // The corners are kept as given, even off the screen; drawingBox cuts them when something is
  // drawn.
  s.viewPort = {left, top, right, bottom, clip};
  s.position = {};
}

ViewPort getViewSettings() { return painter::settings().viewPort; }

void clearViewPort() {
  painter::Settings& s = painter::settings();
  const ViewPort port = s.viewPort;
  const painter::Box screen{0, 0, video().width - 1, video().height - 1};
  painter::fillRect(screen, port.left, port.top, port.right, port.bottom, painter::backgroundIndex());
  const painter::Box cleared{port.left, port.top, port.right, port.bottom};
  // A text is judged by its top left alone: one that starts left of the view port and runs into it
  // stays in the list, though part of its pixels is cleared.
  std::erase_if(video().drawnTexts, [&](const DrawnText& t) { return cleared.contains(t.x, t.y); });
  s.position = {};
  painter::markChanged();
}

void clearDevice() {
  painter::Settings& s = painter::settings();
  std::fill(video().pixels.begin(), video().pixels.end(), static_cast<std::uint8_t>(painter::backgroundIndex()));
  video().drawnTexts.clear();
  s.position = {};
  painter::markChanged();
}

void setColor(int colour) { painter::settings().colour = colour & getMaxColor(); }
int getColor() { return painter::settings().colour; }

void setBkColor(int colour) {
  painter::Settings& s = painter::settings();
  if (s.mode == VideoMode::Cga320x200) {
    // No pixel changes here. The adapter shows index 0 in another colour, so the change is counted
    // at once, while in the other modes the new background shows at the next clearing.
    s.background = colour & 15;
    video().cgaBackground = static_cast<std::uint8_t>(s.background);
    painter::markChanged();
  } else {
    s.background = colour & getMaxColor();
  }
}

int getBkColor() { return painter::settings().background; }

void setCgaPalette(int palette) {
  video().cgaPalette = palette & 1;
  painter::markChanged();
}

// The change is counted even when the point is clipped away.
void putPixel(int x, int y, int colour) {
  painter::plot(painter::drawingBox(), painter::absoluteX(x), painter::absoluteY(y), colour);
  painter::markChanged();
}

// Clipping does not apply to reading: with the view port at (100, 50), x = -10 and y = 0 read the
// screen pixel (90, 50).
int getPixel(int x, int y) {
  const VideoAdapter& v = video();
  const long long ax = painter::absoluteX(x);
  const long long ay = painter::absoluteY(y);
  if (!isGraphicsMode(v) || ax < 0 || ay < 0 || ax >= v.width || ay >= v.height) return 0;
  return v.pixels[static_cast<std::size_t>(ay * v.width + ax)];
}

void moveTo(int x, int y) { painter::settings().position = {x, y}; }
// The position is relative to the view port and is not cut to it, so it may lie outside.
void moveRel(int dx, int dy) {
  Point& p = painter::settings().position;
  p = {p.x + dx, p.y + dy};
}
int getX() { return painter::settings().position.x; }
int getY() { return painter::settings().position.y; }

}  // namespace pc
