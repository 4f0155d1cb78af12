#include "pc/terminal/adapter_screen.h"

#include <algorithm>

namespace pc {
namespace {

constexpr std::uint8_t upperHalfBlock = 0xDF;
constexpr int pictureRows = textRows * 2;  // two pixels of the shrunk picture per character

// The standard colour that a pixel index shows as (the four-colour mode maps through its palette).
int shownColourIndex(const VideoAdapter& v, std::uint8_t index) {
  Rgb shown = shownColour(v, index);
  for (int c = 0; c < 16; ++c) {
    if (standardColour(c) == shown) return c;
  }
  return 0;
}

// The colour of one block of pixels: the commonest colour other than the background, so that
// thin lines and dots stay visible when the picture shrinks.
std::uint8_t blockColour(const VideoAdapter& v, int column, int halfRow) {
  const int x0 = column * v.width / textColumns, x1 = (column + 1) * v.width / textColumns;
  const int y0 = halfRow * v.height / pictureRows, y1 = (halfRow + 1) * v.height / pictureRows;
  std::array<int, 16> counts{};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) ++counts[v.pixels[static_cast<std::size_t>(y) * v.width + x] & 15];
  }
  auto commonest = std::max_element(counts.begin() + 1, counts.end());
  return *commonest > 0 ? static_cast<std::uint8_t>(commonest - counts.begin()) : 0;
}

void drawPicture(const VideoAdapter& v, Screen& s) {
  for (int row = 0; row < textRows; ++row) {
    for (int column = 0; column < textColumns; ++column) {
      const int top = shownColourIndex(v, blockColour(v, column, row * 2));
      const int bottom = shownColourIndex(v, blockColour(v, column, row * 2 + 1));
      const auto attr = static_cast<std::uint8_t>(bottom << 4 | top);
      s.cells[static_cast<std::size_t>(row) * textColumns + column] = Cell{top == bottom ? std::uint8_t{' '} : upperHalfBlock, attr};
    }
  }
}

// Texts are unreadable once shrunk, so they are written over the picture as characters.
void layTexts(const VideoAdapter& v, Screen& s) {
  for (const DrawnText& t : v.drawnTexts) {
    const int row = t.y * textRows / v.height;
    int column = t.x * textColumns / v.width;
    if (row < 0 || row >= textRows) continue;
    const int colour = shownColourIndex(v, static_cast<std::uint8_t>(t.colour));
    for (char ch : t.text) {
      if (column >= 0 && column < textColumns) {
        Cell& cell = s.cells[static_cast<std::size_t>(row) * textColumns + column];
        cell = Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>((cell.attr & 0xF0) | colour)};
      }
      ++column;
    }
  }
}

}  // namespace

Screen screenOfAdapter(const VideoAdapter& v) {
  Screen s;
  if (!isGraphicsMode(v) || v.width == 0 || v.height == 0) {
    s.cells = v.cells;
    s.cursorColumn = v.cursorColumn;
    s.cursorRow = v.cursorRow;
    s.cursorVisible = v.cursorVisible;
    return s;
  }
  s.cursorVisible = false;
  drawPicture(v, s);
  layTexts(v, s);
  return s;
}

}  // namespace pc
