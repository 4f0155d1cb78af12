/*
 * Turns the adapter's state into the cells a terminal shows. Text screens are copied cell for
 * cell; for graphics, pictureArea() fits a rectangle into the grid, and the symbol picture and
 * then the texts are laid into that same area.
 */
#include "pc/terminal/adapter_screen.h"

#include <algorithm>
#include <cmath>

#include "pc/terminal/symbol_picture.h"
#include "pc/terminal/text_layout.h"

namespace pc {
namespace {

constexpr double monitorAspect = 4.0 / 3.0;

}  // namespace

// Compares colours, not indices, so the lowest standard index wins; a colour that matches none
// gives 0.
std::uint8_t shownColourIndex(const VideoAdapter& v, std::uint8_t index) {
  const Rgb shown = shownColour(v, index);
  for (std::uint8_t c = 0; c < 16; ++c) {
    if (standardColour(c) == shown) return c;
  }
  return 0;
}

PictureArea pictureArea(const VideoAdapter& v, const TerminalGrid& grid) {
  int columns = grid.columns;
  int rows = static_cast<int>(std::lround(columns / monitorAspect / grid.cellAspect));
  if (rows > grid.rows) {
    rows = grid.rows;
    columns = static_cast<int>(std::lround(rows * grid.cellAspect * monitorAspect));
  }
  // On an 80x25 grid with cellAspect 2.0, 80 columns would need 30 rows, so rows become 25 and
  // columns 67. A mode with 80 text columns widens that to 80 again, giving up 4:3 for room for
  // its text.
  columns = std::clamp(columns, std::min(grid.columns, graphicsTextColumns(v.mode)), grid.columns);
  rows = std::clamp(rows, std::min(grid.rows, textRows), grid.rows);
  return {(grid.columns - columns) / 2, (grid.rows - rows) / 2, columns, rows};
}

Screen screenOfAdapter(const VideoAdapter& v, const TerminalGrid& grid) {
  // A graphics mode without pixels also takes this path, which ignores the grid and keeps Screen's
  // default size.
  if (!isGraphicsMode(v) || v.width == 0 || v.height == 0) {
    Screen s;
    s.cells.assign(v.cells.begin(), v.cells.end());
    s.cursorColumn = v.cursorColumn;
    s.cursorRow = v.cursorRow;
    s.cursorVisible = v.cursorVisible;
    return s;
  }
  Screen s(grid.columns, grid.rows, Cell{' ', 0x00});
  s.cursorVisible = false;
  const PictureArea area = pictureArea(v, grid);
  drawSymbolPicture(v, area, s);
  // Laid after the picture, whose symbols would otherwise cover the characters.
  layTexts(v, visibleTexts(v), area, s);
  return s;
}

}  // namespace pc
