/*
 * Paints one character cell straight into the adapter's pixels and records it as text. The
 * painter's view port and clipping play no part, so the test of column and row is what keeps the
 * writes on the screen. The recording joins neighbouring cells into one entry.
 */
#include "pc/gfxtext.h"

#include "pc/font.h"
#include "pc/graphics.h"
#include "pc/video.h"

namespace pc {
namespace {

constexpr int cellWidth = 8;

void noteText(VideoAdapter& v, int x, int y, int colour, std::uint8_t ch, int height) {
  if (!v.drawnTexts.empty()) {
    DrawnText& last = v.drawnTexts.back();
    // An entry at x 16 with 3 characters goes on only at x 16 + 8 * 3 = 40.
    const bool continues = last.y == y && last.colour == colour && last.glyphHeight == height &&
                           last.x + cellWidth * static_cast<int>(last.text.size()) == x;
    if (continues) {
      last.text.push_back(static_cast<char>(ch));
      return;
    }
  }
  noteDrawnText(v, {x, y, colour, std::string(1, static_cast<char>(ch)), height});
}

}  // namespace

void drawTextCell(int column, int row, std::uint8_t ch, int colour) {
  VideoAdapter& v = video();
  if (!isGraphicsMode(v)) return;
  if (column < 0 || row < 0 || column >= graphicsTextColumns(v.mode) || row >= graphicsTextRows(v.mode)) return;
  const int height = graphicsCellHeight(v.mode);
  const FontLoad load = consoleFont(height);
  if (!load.font) return;
  const int index = colour & getMaxColor();
  const int left = column * cellWidth;
  const int top = row * height;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* pixel = &v.pixels[static_cast<std::size_t>(top + y) * v.width + left];
    // Clear glyph bits write 0, so the new character wipes out the old one.
    for (int x = 0; x < cellWidth; ++x) pixel[x] = load.font->pixel(ch, x, y) ? static_cast<std::uint8_t>(index) : 0;
  }
  noteText(v, left, top, index, ch, height);
  ++v.changes;
}

}  // namespace pc
