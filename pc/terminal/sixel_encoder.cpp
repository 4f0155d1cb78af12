/*
 * Gives each pixel a palette index in one pass, then writes the picture in bands six pixels high.
 * A sixel character draws in one colour only, so a band is drawn over once for each colour it
 * contains, in run-length form. The palette is written before the bands, which refer to its
 * numbers.
 */
#include "pc/terminal/sixel_encoder.h"

#include <algorithm>

namespace pc {
namespace {

constexpr int bandHeight = 6;
// Indices are stored in bytes, so the palette must not grow past 256.
constexpr std::size_t paletteSize = 256;

// Sixel colour levels go from 0 to 100; adding 127 rounds to the nearest, so 170 becomes 67 and
// not 66.
int percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

// A run of one sixel character, repeated with ! where that is shorter.
void appendRun(std::string& out, char sixel, int count) {
  // The repeat form takes three characters for a run of three, so it saves room only from four on.
  if (count > 3) {
    out += '!' + std::to_string(count) + sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// One colour's sixels across a band, without the blank run at its end.
void appendColourRow(std::string& out, const std::vector<std::uint8_t>& indices, int width, int top, int rows,
                     std::uint8_t colour) {
  char runChar = 0;
  int runLength = 0;
  for (int x = 0; x < width; ++x) {
    int bits = 0;
    for (int b = 0; b < rows; ++b) {
      if (indices[static_cast<std::size_t>(top + b) * width + x] == colour) bits |= 1 << b;
    }
    // The top pixel is the lowest bit: the first and third pixels set give 5, so 0x44, 'D'.
    const char sixel = static_cast<char>(0x3F + bits);
    if (sixel == runChar) {
      ++runLength;
      continue;
    }
    if (runLength > 0) appendRun(out, runChar, runLength);
    runChar = sixel;
    runLength = 1;
  }
  if (runChar != 0x3F) appendRun(out, runChar, runLength);
}

}  // namespace

std::string encodeSixels(const PixelBlock& block) {
  const int width = block.columns * block.cellWidth;
  const int height = block.rows * block.cellHeight;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices(block.pixels.size());
  for (std::size_t i = 0; i < block.pixels.size(); ++i) {
    auto found = std::find(palette.begin(), palette.end(), block.pixels[i]);
    if (found == palette.end() && palette.size() < paletteSize) found = palette.insert(palette.end(), block.pixels[i]);
    // A new colour that finds the palette full falls back to entry 0.
    indices[i] = static_cast<std::uint8_t>(found == palette.end() ? 0 : found - palette.begin());
  }
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  for (std::size_t c = 0; c < palette.size(); ++c) {
    out += '#' + std::to_string(c) + ";2;" + std::to_string(percent(palette[c].r)) + ';' +
           std::to_string(percent(palette[c].g)) + ';' + std::to_string(percent(palette[c].b));
  }
  std::vector<bool> present(palette.size());
  for (int top = 0; top < height; top += bandHeight) {
    const int rows = std::min(bandHeight, height - top);
    std::fill(present.begin(), present.end(), false);
    for (std::size_t i = static_cast<std::size_t>(top) * width; i < static_cast<std::size_t>(top + rows) * width; ++i)
      present[indices[i]] = true;
    bool first = true;
    for (std::size_t c = 0; c < palette.size(); ++c) {
      if (!present[c]) continue;
      // The $ returns to the left edge of the same band for the next colour; the - below moves on
      // to the next band.
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      appendColourRow(out, indices, width, top, rows, static_cast<std::uint8_t>(c));
    }
    out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace pc
