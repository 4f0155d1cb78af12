/*
 * Checks the logo's strokes as box lists, so no screen is needed. Each test asks logoFrame for
 * every frame from 1 to logoFrameCount. The first test follows the staircase of boxes that forms
 * the slanted stroke from frame 3 on, and the second checks that no box in either list has its
 * edges swapped.
 */
#include "meter/dmmintro_logo.h"

#include <gtest/gtest.h>

namespace meter {
namespace {

TEST(DmmintroLogo, OnlyTheLargerFramesSlantTheA) {
  for (int frame = 1; frame <= logoFrameCount; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const LogoFrame f = logoFrame(frame);
    ASSERT_FALSE(f.bars.empty());
    if (frame < 3) {
      EXPECT_TRUE(f.diagonal.empty());
      continue;
    }
    ASSERT_GE(f.diagonal.size(), 4u);
    // A staircase from the letters' bottom to their top, each step above and not left of the one before.
    EXPECT_EQ(f.diagonal.front().bottom, f.bars.front().bottom);
    EXPECT_EQ(f.diagonal.back().top, f.bars.front().top);
    for (std::size_t i = 1; i < f.diagonal.size(); ++i) {
      // Rows grow downwards and a box includes both its edge rows, so a bottom one above the
      // previous top means the steps touch without overlapping.
      EXPECT_EQ(f.diagonal[i].bottom, f.diagonal[i - 1].top - 1) << "step " << i;
      EXPECT_GE(f.diagonal[i].left, f.diagonal[i - 1].left) << "step " << i;
    }
    EXPECT_GT(f.diagonal.back().left, f.diagonal.front().right) << "the steps lean";
  }
}

TEST(DmmintroLogo, EveryStrokeIsARealRectangle) {
  for (int frame = 1; frame <= logoFrameCount; ++frame) {
    const LogoFrame f = logoFrame(frame);
    for (const std::vector<Box>* boxes : {&f.bars, &f.diagonal})
      for (const Box& b : *boxes) {
        EXPECT_LE(b.left, b.right) << "frame " << frame;
        EXPECT_LE(b.top, b.bottom) << "frame " << frame;
      }
  }
}

}  // namespace
}  // namespace meter
