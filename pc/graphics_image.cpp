// Saving a screen rectangle and putting it back, alone or combined with what is there.
#include <algorithm>
#include <cstdlib>

#include "pc/graphics.h"
#include "pc/graphics_painter.h"

namespace pc {
namespace {

// Works on the bits of the colour indices. Xor with the same picture twice brings the screen back:
// 5 ^ 3 = 6, then 6 ^ 3 = 5. Not needs the mask because ~ also sets the high bits: ~5 & 15 = 10.
std::uint8_t combine(PutMode mode, std::uint8_t screen, std::uint8_t image, int maxColour) {
  switch (mode) {
    case PutMode::Copy: return image;
    case PutMode::Xor: return screen ^ image;
    case PutMode::Or: return screen | image;
    case PutMode::And: return screen & image;
    case PutMode::Not: return static_cast<std::uint8_t>(~image & maxColour);
  }
  return image;
}

// Counts both ends and takes them in either order: 3 to 10 and 10 to 3 give 8, and 5 to 5 gives 1.
// Widening before the subtraction avoids overflow for distant ints.
long long span(int from, int to) { return std::llabs(static_cast<long long>(to) - from) + 1; }

}  // namespace

std::size_t imageSize(int left, int top, int right, int bottom) {
  return static_cast<std::size_t>(span(left, right) * span(top, bottom));
}

void getImage(int left, int top, int right, int bottom, Image& image) {
  const int x0 = std::min(left, right);
  const int y0 = std::min(top, bottom);
  image.width = static_cast<int>(span(left, right));
  image.height = static_cast<int>(span(top, bottom));
  // A reused image may hold old pixels after the resize; the loops below write each position, with
  // 0 for those off the screen.
  image.pixels.resize(imageSize(left, top, right, bottom));
  const VideoAdapter& v = video();
  const long long ax = painter::absoluteX(x0);
  const long long ay = painter::absoluteY(y0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const long long sx = ax + x;
      const long long sy = ay + y;
      const bool onScreen = isGraphicsMode(v) && sx >= 0 && sy >= 0 && sx < v.width && sy < v.height;
      image.pixels[static_cast<std::size_t>(y) * image.width + x] =
          onScreen ? v.pixels[static_cast<std::size_t>(sy * v.width + sx)] : 0;
    }
  }
}

void putImage(int left, int top, const Image& image, PutMode mode) {
  // The sign tests come first, since a negative size cast to size_t would become huge. A picture
  // with fewer pixels than its size claims is ignored, as the loops would read past its end.
  if (image.width < 0 || image.height < 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return;
  const painter::Box box = painter::drawingBox();
  VideoAdapter& v = video();
  const int maxColour = painter::maxColour(v.mode);
  const long long ax = painter::absoluteX(left);
  const long long ay = painter::absoluteY(top);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Must come before the reference is formed, because a position outside the box may have no
      // place in v.pixels.
      if (!box.contains(ax + x, ay + y)) continue;
      std::uint8_t& pixel = v.pixels[static_cast<std::size_t>((ay + y) * v.width + ax + x)];
      pixel = combine(mode, pixel, image.pixels[static_cast<std::size_t>(y) * image.width + x], maxColour);
    }
  }
  painter::markChanged();
}

}  // namespace pc
