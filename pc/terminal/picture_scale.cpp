/*
 * Splits a row or column of source pixels into proportional spans.
 */
#include "pc/terminal/picture_scale.h"

namespace pc::scaling {

std::vector<Span> spansOf(int source, int count) {
  std::vector<Span> spans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int from = static_cast<int>(static_cast<long long>(i) * source / count);
    const int to = static_cast<int>(static_cast<long long>(i + 1) * source / count);
    // Enlarging gives empty ranges, widened to one pixel: 2 over 4 starts with 0..0, made 0..1.
    spans[static_cast<std::size_t>(i)] = {from, std::max(from + 1, to)};
  }
  return spans;
}

}  // namespace pc::scaling
