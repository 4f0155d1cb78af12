/*
 * Shrinks the adapter's screen into characters, one cell for each block of pixels. Rows and
 * columns of the area are each mapped to a span of pixels split in two, and these halves cross to
 * form the four quarters that choose the glyph. Nothing is kept between calls, and only cells of
 * the area are written.
 */
#include "pc/terminal/symbol_picture.h"

#include <algorithm>
#include <array>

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

Cell blockCell(const VideoAdapter& v, const std::array<Span, 2>& xs, const std::array<Span, 2>& ys) {
  std::array<int, 16> counts{};
  for (int y = ys[0].from; y < ys[1].to; ++y) {
    for (int x = xs[0].from; x < xs[1].to; ++x) ++counts[v.pixels[static_cast<std::size_t>(y) * v.width + x] & 15];
  }
  const auto commonest = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  // Cleared so that the second search finds the runner-up; on a tie the lower colour index wins.
  counts[commonest] = 0;
  const auto other = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  unsigned quarters = 0;
  if (counts[other] > 0) {
    for (unsigned q = 0; q < 4; ++q) {
      // Bit 0 of q picks left or right, bit 1 top or bottom. A vertical line in the left half sets
      // quarters 0 and 2, so 5, the left half block.
      const Span& xq = xs[q & 1];
      const Span& yq = ys[q >> 1];
      for (int y = yq.from; y < yq.to && !(quarters & (1u << q)); ++y) {
        for (int x = xq.from; x < xq.to; ++x) {
          if ((v.pixels[static_cast<std::size_t>(y) * v.width + x] & 15) != commonest) {
            quarters |= 1u << q;
            break;
          }
        }
      }
    }
  }
  const std::uint8_t background = shownColourIndex(v, commonest);
  const std::uint8_t foreground = shownColourIndex(v, other);
  // Background 1 and foreground 15 make 0x1F; a foreground above 15 would spill into the
  // background.
  return Cell{glyphOfQuarters[quarters], static_cast<std::uint8_t>(background << 4 | foreground)};
}

}  // namespace

void drawSymbolPicture(const VideoAdapter& v, PictureArea area, Screen& s) {
  for (int row = 0; row < area.rows; ++row) {
    const std::array<Span, 2> ys = halves(row, area.rows, v.height);
    for (int column = 0; column < area.columns; ++column) {
      s.at(area.left + column, area.top + row) = blockCell(v, halves(column, area.columns, v.width), ys);
    }
  }
}

}  // namespace pc
