// Text in the 8x8 font, magnified and justified around a point.
#include <algorithm>

#include "pc/font.h"
#include "pc/graphics.h"
#include "pc/graphics_painter.h"

namespace pc {
namespace {

constexpr int glyphSize = 8;

// How far to move back from the anchor point: for size 24 it is 12 when middle, 24 when far and 0
// otherwise. If both flags are set, middle wins.
int justifyOffset(int size, bool middle, bool far) { return middle ? size / 2 : far ? size : 0; }

void drawGlyphs(long long left, long long top, std::string_view text, const Font& font) {
  const painter::Settings& s = painter::settings();
  const painter::Box box = painter::drawingBox();
  const int m = s.magnification;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the unsigned cast, codes from 128 up could turn negative where char is signed.
    const auto ch = static_cast<std::uint8_t>(text[i]);
    const long long glyphLeft = left + static_cast<long long>(i) * glyphSize * m;
    for (int y = 0; y < glyphSize; ++y) {
      for (int x = 0; x < glyphSize; ++x) {
        // Unset font pixels are skipped, so the picture behind the text shows through.
        if (!font.pixel(ch, x, y)) continue;
        const long long px = glyphLeft + static_cast<long long>(x) * m;
        const long long py = top + static_cast<long long>(y) * m;
        // Each font pixel becomes an m by m square; the corners are inclusive, hence the -1.
        painter::fillRect(box, px, py, px + m - 1, py + m - 1, s.colour);
      }
    }
  }
}

}  // namespace

// Values below 1 are raised to 1, so text cannot vanish or get a negative width.
void setTextMagnification(int magnification) { painter::settings().magnification = std::max(1, magnification); }
int getTextMagnification() { return painter::settings().magnification; }

void setTextJustify(HorizJustify horizontal, VertJustify vertical) {
  painter::Settings& s = painter::settings();
  s.horizontal = horizontal;
  s.vertical = vertical;
}

HorizJustify getHorizJustify() { return painter::settings().horizontal; }
VertJustify getVertJustify() { return painter::settings().vertical; }

// Counts one glyph per byte: three bytes at magnification 2 are 3 * 8 * 2 = 48 pixels.
int textWidth(std::string_view text) {
  return static_cast<int>(text.size()) * glyphSize * painter::settings().magnification;
}

int textHeight(std::string_view) { return glyphSize * painter::settings().magnification; }

void outTextXY(int x, int y, std::string_view text) {
  // In a text mode nothing is drawn or noted.
  if (!isGraphicsMode(video())) return;
  const painter::Settings& s = painter::settings();
  const int left = x - justifyOffset(textWidth(text), s.horizontal == HorizJustify::Center,
                                     s.horizontal == HorizJustify::Right);
  const int top = y - justifyOffset(textHeight(text), s.vertical == VertJustify::Center,
                                    s.vertical == VertJustify::Bottom);
  const long long absoluteLeft = painter::absoluteX(left);
  const long long absoluteTop = painter::absoluteY(top);
  // Without a font no glyphs appear, but the text is still noted below.
  if (const FontLoad load = consoleFont(glyphSize); load.font) drawGlyphs(absoluteLeft, absoluteTop, text, *load.font);
  // The noted position is the absolute top left corner after justification, not the x and y passed
  // in.
  noteDrawnText(video(), {static_cast<int>(absoluteLeft), static_cast<int>(absoluteTop), s.colour, std::string(text), glyphSize,
                          s.magnification});
  painter::markChanged();
}

void outText(std::string_view text) {
  painter::Settings& s = painter::settings();
  outTextXY(s.position.x, s.position.y, text);
  // Only left-justified text moves the position, so that the next call carries on where this one
  // ended; y stays as it is.
  if (s.horizontal == HorizJustify::Left) s.position.x += textWidth(text);
}

}  // namespace pc
