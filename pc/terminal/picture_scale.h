#pragma once
// A graphics screen scaled to a terminal's pixels. Where the picture has fewer pixels than the
// screen, each picture pixel stands for a few screen pixels and takes the one that stands out from
// the pixels beside them: a line one pixel thick keeps every row and column it has.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/video.h"

namespace pc {

namespace scaling {

struct Span {
  int from = 0;
  int to = 0;  // past the end
};

// The source pixels that each of count picture pixels stands for; together they cover them all.
std::vector<Span> spansOf(int source, int count);

// Of the pixels in the span (a step apart), the first that differs from both of the span's
// neighbours, since it is a line of its own; the middle one where none does.
template <typename Pixel>
Pixel pick(const Pixel* line, int step, Span s, int size) {
  if (s.to - s.from == 1) return line[s.from * step];
  const Pixel* before = s.from > 0 ? &line[(s.from - 1) * step] : nullptr;
  const Pixel* after = s.to < size ? &line[s.to * step] : nullptr;
  for (int i = s.from; i < s.to; ++i) {
    const Pixel& p = line[i * step];
    if ((!before || !(p == *before)) && (!after || !(p == *after))) return p;
  }
  return line[(s.from + (s.to - s.from) / 2) * step];
}

}  // namespace scaling

// The pixels of a width x height picture (row by row) over outWidth x outHeight.
template <typename Pixel>
std::vector<Pixel> scaledPixels(const std::vector<Pixel>& pixels, int width, int height, int outWidth, int outHeight) {
  if (outWidth <= 0 || outHeight <= 0 || width <= 0 || height <= 0) return {};
  const std::vector<scaling::Span> rows = scaling::spansOf(height, outHeight);
  const std::vector<scaling::Span> columns = scaling::spansOf(width, outWidth);
  std::vector<Pixel> tall(static_cast<std::size_t>(width) * outHeight);
  for (int y = 0; y < outHeight; ++y) {
    for (int x = 0; x < width; ++x)
      tall[static_cast<std::size_t>(y) * width + x] = scaling::pick(&pixels[static_cast<std::size_t>(x)], width, rows[static_cast<std::size_t>(y)], height);
  }
  std::vector<Pixel> out(static_cast<std::size_t>(outWidth) * outHeight);
  for (int y = 0; y < outHeight; ++y) {
    const Pixel* line = &tall[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < outWidth; ++x)
      out[static_cast<std::size_t>(y) * outWidth + x] = scaling::pick(line, 1, columns[static_cast<std::size_t>(x)], width);
  }
  return out;
}

// The screen's palette indices over width x height pixels.
inline std::vector<std::uint8_t> scaledScreen(const VideoAdapter& v, int width, int height) {
  return scaledPixels(v.pixels, v.width, v.height, width, height);
}

}  // namespace pc
