/*
 * Integer arithmetic for window sizes and scales, plus strict parsing of the settings' text.
 */
#include "pc/window/window_geometry.h"

#include <algorithm>
#include <charconv>

namespace pc {

PictureSize shownSize(PictureSize picture, bool squarePixels) {
  if (squarePixels) return picture;
  return {picture.width, picture.width * 3 / 4};
}

int fittingScale(PictureSize size, PictureSize space) {
  if (size.width <= 0 || size.height <= 0) return 1;
  // Division rounds down: 640x480 in 1920x1080 gives min(3, 2) = 2. A space smaller than the
  // picture gives 0, raised to 1.
  return std::max(1, std::min(space.width / size.width, space.height / size.height));
}

int openingScale(std::optional<int> chosen, PictureSize size, PictureSize space) {
  const int fits = fittingScale(size, space);
  return chosen ? std::min(*chosen, fits) : fits;
}

std::optional<int> windowScaleSetting(std::string_view text) {
  int scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // from_chars stops quietly at the first non-digit, so "2x" is refused only by the end check.
  if (error != std::errc() || end != text.data() + text.size() || scale < 1 || scale > 16) return std::nullopt;
  return scale;
}

bool squarePixelsSetting(std::string_view text) { return text == "square"; }

}  // namespace pc
