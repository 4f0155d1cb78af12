/*
 * Samples the adapter's screen into a frame of terminal pixels and compares it with an earlier
 * frame, band by band. For a band that differs, the cursor goes to its first changed column and
 * the changed rectangle is encoded as a picture of its own. The caller keeps the earlier frame;
 * passing none sends the whole area.
 */
#include "pc/terminal/pixel_screen.h"

#include <algorithm>
#include <numeric>

namespace pc {
namespace {

// Also guards cellChanged, which uses one offset for both frames and could run past the end of
// before if their sizes differed.
bool sameGeometry(const PixelFrame& a, const PixelFrame& b) {
  return a.area.left == b.area.left && a.area.top == b.area.top && a.area.columns == b.area.columns &&
         a.area.rows == b.area.rows && a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight;
}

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
  // Height 16 gives 6 / gcd(16, 6) = 3 rows, which are 48 pixels or eight sixel rows; height 18
  // gives 1, raised to 2 below.
  const int rows = 6 / std::gcd(std::max(cellHeight, 1), 6);
  return rows == 1 ? 2 : rows;
}

PictureArea pixelArea(PictureArea area, int cellHeight) {
  const int spare = area.rows % bandRows(cellHeight);
  area.rows -= spare;
  // With bands of three, 23 rows become 21 and the top moves down by one; a single spare row stays
  // below the picture.
  area.top += spare / 2;
  return area;
}

PixelFrame pixelFrameOf(const VideoAdapter& v, PictureArea area, int cellWidth, int cellHeight) {
  PixelFrame f{area, cellWidth, cellHeight, {}};
  const int width = f.width();
  const int height = f.height();
  f.pixels.resize(static_cast<std::size_t>(width) * height);
  std::vector<int> sourceX(static_cast<std::size_t>(width));
  // The source columns are the same for each row, so they are worked out once. With 640 pixels
  // over a 320-pixel screen, x = 5 reads column 2.
  for (int x = 0; x < width; ++x) sourceX[static_cast<std::size_t>(x)] = x * v.width / width;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = &v.pixels[static_cast<std::size_t>(y * v.height / height) * v.width];
    Rgb* out = &f.pixels[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) out[x] = shownColour(v, source[sourceX[static_cast<std::size_t>(x)]]);
  }
  return f;
}

std::string encodePixelChanges(PixelProtocol protocol, const PixelFrame* before, const PixelFrame& after) {
  if (before && !sameGeometry(*before, after)) before = nullptr;
  std::string out;
  const int band = bandRows(after.cellHeight);
  for (int row = 0; row < after.area.rows; row += band) {
    const int rows = std::min(band, after.area.rows - row);
    int first = 0;
    int last = after.area.columns - 1;
    if (before) {
      // Starts as an empty range, so a band without changes keeps last < first and is skipped.
      // Changes at column 3 in one row and column 9 in another send columns 3 to 9 of the whole
      // band.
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
    if (last < first) continue;
    out += cursorTo(after.area.left + first, after.area.top + row);
    out += encodePixels(protocol, blockOf(after, first, last - first + 1, row, rows));
  }
  return out;
}

}  // namespace pc
