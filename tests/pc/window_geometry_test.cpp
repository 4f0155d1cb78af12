/*
 * Checks how a picture's size becomes its shown size and a whole-number window scale, and how two
 * text settings are read.
 */
#include <gtest/gtest.h>

#include "pc/window/window_geometry.h"

namespace {

using pc::PictureSize;

TEST(WindowGeometry, EveryModeIsShownAtFourToThreeUnlessPixelsAreSquare) {
  struct Case {
    PictureSize picture;
    PictureSize fourToThree;
  };
  // Without square pixels the width stays and the height becomes three quarters of it: 640 wide
  // gives 480 whether the picture has 350, 400 or 480 lines.
  for (const Case& c : {Case{{640, 350}, {640, 480}}, Case{{320, 200}, {320, 240}}, Case{{640, 480}, {640, 480}},
                        Case{{640, 400}, {640, 480}}}) {
    EXPECT_EQ(pc::shownSize(c.picture, false), c.fourToThree) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(pc::shownSize(c.picture, true), c.picture);
  }
}

TEST(WindowGeometry, LargestWholeScaleThatFits) {
  EXPECT_EQ(pc::fittingScale({640, 480}, {1280, 1024}), 2);
  // The width would allow 3 (1920 / 640), but 1050 / 480 allows only 2, and the smaller decides.
  EXPECT_EQ(pc::fittingScale({640, 480}, {1920, 1050}), 2);
  EXPECT_EQ(pc::fittingScale({320, 240}, {1280, 1024}), 4);
  EXPECT_EQ(pc::fittingScale({640, 480}, {800, 600}), 1);
  EXPECT_EQ(pc::fittingScale({640, 480}, {600, 400}), 1);  // never below 1
  // A chosen scale where it fits, else the largest that does.
  EXPECT_EQ(pc::openingScale(std::nullopt, {640, 480}, {1280, 1024}), 2);
  EXPECT_EQ(pc::openingScale(1, {640, 480}, {1280, 1024}), 1);
  EXPECT_EQ(pc::openingScale(3, {640, 480}, {1280, 1024}), 2);
  // 1280 / 320 would allow 4, yet a chosen scale that fits is kept, not enlarged.
  EXPECT_EQ(pc::openingScale(3, {320, 200}, {1280, 1024}), 3);
}

TEST(WindowGeometry, Settings) {
  EXPECT_EQ(pc::windowScaleSetting("3"), 3);
  for (const char* bad : {"", "0", "17", "2x", "-1", "two"}) EXPECT_EQ(pc::windowScaleSetting(bad), std::nullopt) << bad;
  EXPECT_TRUE(pc::squarePixelsSetting("square"));
  EXPECT_FALSE(pc::squarePixelsSetting(""));
}

}  // namespace
