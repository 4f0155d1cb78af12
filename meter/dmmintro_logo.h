#pragma once
// The growing logo of dmmintro: the maker's short name "DALTO" in block letters made of filled
// rectangles, in six frames of growing size.
#include <vector>

namespace meter {

constexpr int logoFrameCount = 6;

// A filled rectangle in screen pixels, both corners included.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Box&) const = default;
};

struct LogoFrame {
  std::vector<Box> bars;      // the straight strokes of the letters
  std::vector<Box> diagonal;  // the slanted leg of the A as a staircase; empty in the small frames
};

// The letters of frame 1 to logoFrameCount.
LogoFrame logoFrame(int frame);

}  // namespace meter
