/*
 * Turns a graphics screen into a frame of RGB pixels and then into the escape sequences that
 * update a terminal. A frame covers whole character cells, and its rows come in bands that end on
 * a sixel boundary, so any band can be sent again without touching its neighbours. Placement is
 * settled first, then the scaled screen is copied in, and the encoder compares the result with the
 * frame shown before. The caller keeps that earlier frame; nothing is remembered here.
 */
#include "pc/terminal/pixel_screen.h"

#include <algorithm>
#include <numeric>

#include "pc/terminal/picture_scale.h"

namespace pc {
namespace {

// The position counts as well as the size: a frame that moved must be sent whole, since its old
// pixels lie under other cells.
bool sameGeometry(const PixelFrame& a, const PixelFrame& b) {
  return a.area.left == b.area.left && a.area.top == b.area.top && a.area.columns == b.area.columns &&
         a.area.rows == b.area.rows && a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight;
}

// Offsets into both frames come from after's width, so the two must have passed sameGeometry
// first.
bool cellChanged(const PixelFrame& before, const PixelFrame& after, int column, int row) {
  const int width = after.width();
  for (int y = row * after.cellHeight; y < (row + 1) * after.cellHeight; ++y) {
    const auto from = static_cast<std::ptrdiff_t>(y) * width + column * after.cellWidth;
    if (!std::equal(after.pixels.begin() + from, after.pixels.begin() + from + after.cellWidth, before.pixels.begin() + from))
      return true;
  }
  return false;
}

PixelBlock blockOf(const PixelFrame& f, int firstColumn, int columns, int firstRow, int rows) {
  PixelBlock block{columns, rows, f.cellWidth, f.cellHeight, {}};
  block.pixels.reserve(static_cast<std::size_t>(columns) * f.cellWidth * rows * f.cellHeight);
  for (int y = firstRow * f.cellHeight; y < (firstRow + rows) * f.cellHeight; ++y) {
    const auto from = f.pixels.begin() + static_cast<std::ptrdiff_t>(y) * f.width() + firstColumn * f.cellWidth;
    block.pixels.insert(block.pixels.end(), from, from + columns * f.cellWidth);
  }
  return block;
}

std::string cursorTo(int column, int row) { return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H'; }

}  // namespace

int bandRows(int cellHeight) {
  // The smallest row count whose pixel height divides by six: cells 16 high give gcd 2 and 3 rows,
  // 48 pixels or 8 sixel rows. Cells 12 high would give 1, which is raised to 2.
  const int rows = 6 / std::gcd(std::max(cellHeight, 1), 6);
  return rows == 1 ? 2 : rows;
}

PixelRect monitorShape(int width, int height) {
  int w = width;
  int h = w * 3 / 4;
  if (h > height) {
    h = height;
    w = h * 4 / 3;
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

PixelFrame pixelFramePlace(int columns, int rows, int cellWidth, int cellHeight) {
  const int band = bandRows(cellHeight);
  // Rows that fill no whole band are given up before centring, so rounding up to bands below stays
  // within the rows left.
  rows -= rows % band;
  const PixelRect shape = monitorShape(columns * cellWidth, rows * cellHeight);
  // The cells the picture touches, in whole bands.
  const int firstColumn = shape.left / cellWidth;
  const int endColumn = (shape.left + shape.width + cellWidth - 1) / cellWidth;
  const int touchedRows = (shape.top + shape.height + cellHeight - 1) / cellHeight - shape.top / cellHeight;
  const int areaRows = std::min(rows, (touchedRows + band - 1) / band * band);
  // Rounding up to whole bands can reach past the bottom, so the area then starts higher. With
  // 40x24 cells of 8x16, the picture starts at pixel 72 and touches 16 rows; the area takes 18
  // from row 4, and picture.top becomes 8.
  const int firstRow = std::min(shape.top / cellHeight, rows - areaRows);
  PixelFrame f{{firstColumn, firstRow, endColumn - firstColumn, areaRows}, cellWidth, cellHeight, {}, {}};
  f.picture = {shape.left - firstColumn * cellWidth, shape.top - firstRow * cellHeight, shape.width, shape.height};
  return f;
}

PixelFrame pixelFrameOf(const VideoAdapter& v, int columns, int rows, int cellWidth, int cellHeight) {
  PixelFrame f = pixelFramePlace(columns, rows, cellWidth, cellHeight);
  const PixelRect& p = f.picture;
  f.pixels.assign(static_cast<std::size_t>(f.width()) * f.height(), Rgb{});
  const std::vector<std::uint8_t> scaled = scaledScreen(v, p.width, p.height);
  for (int y = 0; y < p.height; ++y) {
    Rgb* out = &f.pixels[static_cast<std::size_t>(p.top + y) * f.width() + p.left];
    const std::uint8_t* in = &scaled[static_cast<std::size_t>(y) * p.width];
    for (int x = 0; x < p.width; ++x) out[x] = shownColour(v, in[x]);
  }
  return f;
}

std::string encodePixelChanges(PixelProtocol protocol, const PixelFrame* before, const PixelFrame& after,
                               PictureLimit limit) {
  if (before && !sameGeometry(*before, after)) before = nullptr;
  std::string out;
  const int band = bandRows(after.cellHeight);
  // Rounded down to whole cells, but at least one, or the loop over pieces would never advance.
  const int pieceColumns = std::max(1, limit.width / after.cellWidth);
  for (int row = 0; row < after.area.rows; row += band) {
    const int rows = std::min(band, after.area.rows - row);
    int first = 0;
    int last = after.area.columns - 1;
    if (before) {
      // An empty range to start with: a band without changes keeps last below first and sends
      // nothing.
      first = after.area.columns;
      last = -1;
      for (int column = 0; column < after.area.columns; ++column) {
        for (int r = row; r < row + rows; ++r) {
          if (cellChanged(*before, after, column, r)) {
            first = std::min(first, column);
            last = std::max(last, column);
          }
        }
      }
    }
    // With 125 columns to a piece, changes from column 0 to 159 go out as 0 to 124 and 125 to 159.
    for (int from = first; from <= last; from += pieceColumns) {
      out += cursorTo(after.area.left + from, after.area.top + row);
      out += encodePixels(protocol, blockOf(after, from, std::min(pieceColumns, last - from + 1), row, rows));
    }
  }
  return out;
}

}  // namespace pc
