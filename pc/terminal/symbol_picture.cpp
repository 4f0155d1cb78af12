#include "pc/terminal/symbol_picture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pc {
namespace {

namespace glyph {
constexpr std::uint8_t blank = ' ';
constexpr std::uint8_t upperHalf = 0xDF;
constexpr std::uint8_t lowerHalf = 0xDC;
constexpr std::uint8_t leftHalf = 0xDD;
constexpr std::uint8_t rightHalf = 0xDE;
constexpr std::uint8_t mixed = 0xB1;  // the medium shade, for patterns no half block draws
}  // namespace glyph

// Quarters of a block as bits: top left, top right, bottom left, bottom right.
constexpr std::array<std::uint8_t, 16> glyphOfQuarters{
    glyph::blank,     glyph::upperHalf, glyph::upperHalf, glyph::upperHalf, glyph::lowerHalf, glyph::leftHalf,
    glyph::mixed,     glyph::mixed,     glyph::lowerHalf, glyph::mixed,     glyph::rightHalf, glyph::mixed,
    glyph::lowerHalf, glyph::mixed,     glyph::mixed,     glyph::mixed,
};

struct Span {
  int from = 0;
  int to = 0;  // past the end
};

// The pixels of one character along one axis, split in two halves that are never empty.
std::array<Span, 2> halves(int index, int count, int pixels) {
  const int from = index * pixels / count;
  // Keeps one pixel even where there are more characters than pixels; both halves are then that
  // same pixel. Normally they part: 320 pixels over 80 columns give index 1 the span 4 to 8,
  // halved at 6.
  const int to = std::max(from + 1, (index + 1) * pixels / count);
  const int middle = from + (to - from) / 2;
  return {Span{from, std::max(from + 1, middle)}, Span{std::min(middle, to - 1), to}};
}

using ColourCounts = std::array<int, 16>;

// What the whole screen tells about its pixels: how often each colour shows, and which pixels lie
// on long straight lines (a grid, an axis, a frame) rather than on a trace or a mark.
struct ScreenLook {
  ColourCounts counts{};
  std::vector<bool> onLongLine;
};

// Runs of one colour at least minRun long, along a row (step 1) or a column (step width).
void markRuns(const VideoAdapter& v, bool alongRows, int minRun, std::vector<bool>& marks) {
  const int lines = alongRows ? v.height : v.width;
  const int length = alongRows ? v.width : v.height;
  const int step = alongRows ? 1 : v.width;
  for (int line = 0; line < lines; ++line) {
    const std::size_t first = alongRows ? static_cast<std::size_t>(line) * v.width : static_cast<std::size_t>(line);
    int start = 0;
    for (int i = 1; i <= length; ++i) {
      const auto at = [&](int k) { return first + static_cast<std::size_t>(k) * step; };
      if (i < length && v.pixels[at(i)] == v.pixels[at(start)]) continue;
      if (i - start >= minRun)
        for (int k = start; k < i; ++k) marks[at(k)] = true;
      start = i;
    }
  }
}

ScreenLook lookAt(const VideoAdapter& v, PictureArea area) {
  ScreenLook look;
  for (std::uint8_t p : v.pixels) ++look.counts[p & 15];
  look.onLongLine.assign(v.pixels.size(), false);
  // Three characters long: longer than a trace runs straight, shorter than a grid's lines.
  markRuns(v, true, 3 * v.width / std::max(area.columns, 1), look.onLongLine);
  markRuns(v, false, 3 * v.height / std::max(area.rows, 1), look.onLongLine);
  return look;
}

// The block's commonest colour is its background; of the others, the one rarest on the whole screen
// draws, since that is a trace or a mark rather than a grid or a pattern around it. Where a trace
// crosses lines of its own colour (an oscilloscope's grid), the block shows the trace alone, in
// the bright form of its colour, so that it can be followed across the grid.
Cell blockCell(const VideoAdapter& v, const std::array<Span, 2>& xs, const std::array<Span, 2>& ys, const ScreenLook& screen) {
  ColourCounts counts{};
  ColourCounts offLines{};
  for (int y = ys[0].from; y < ys[1].to; ++y) {
    for (int x = xs[0].from; x < xs[1].to; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * v.width + x;
      ++counts[v.pixels[at] & 15];
      if (!screen.onLongLine[at]) ++offLines[v.pixels[at] & 15];
    }
  }
  const auto commonest = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  int other = -1;
  for (int c = 0; c < 16; ++c) {
    if (c == commonest || counts[static_cast<std::size_t>(c)] == 0) continue;
    if (other < 0 || screen.counts[static_cast<std::size_t>(c)] < screen.counts[static_cast<std::size_t>(other)]) other = c;
  }
  const bool traceOverLines = other >= 0 && offLines[static_cast<std::size_t>(other)] > 0 &&
                              offLines[static_cast<std::size_t>(other)] < counts[static_cast<std::size_t>(other)];
  unsigned quarters = 0;
  if (other >= 0) {
    for (unsigned q = 0; q < 4; ++q) {
      const Span& xq = xs[q & 1];
      const Span& yq = ys[q >> 1];
      for (int y = yq.from; y < yq.to && !(quarters & (1u << q)); ++y) {
        for (int x = xq.from; x < xq.to; ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * v.width + x;
          if ((v.pixels[at] & 15) == other && !(traceOverLines && screen.onLongLine[at])) {
            quarters |= 1u << q;
            break;
          }
        }
      }
    }
  }
  const std::uint8_t background = shownColourIndex(v, commonest);
  std::uint8_t foreground = shownColourIndex(v, static_cast<std::uint8_t>(std::max(other, 0)));
  if (traceOverLines && foreground < 8 && foreground != 0) foreground |= 8;
  return Cell{glyphOfQuarters[quarters], static_cast<std::uint8_t>(background << 4 | foreground)};
}

}  // namespace

void drawSymbolPicture(const VideoAdapter& v, PictureArea area, Screen& s) {
  const ScreenLook screen = lookAt(v, area);
  for (int row = 0; row < area.rows; ++row) {
    const std::array<Span, 2> ys = halves(row, area.rows, v.height);
    for (int column = 0; column < area.columns; ++column) {
      s.at(area.left + column, area.top + row) = blockCell(v, halves(column, area.columns, v.width), ys, screen);
    }
  }
}

}  // namespace pc
