/*
 * Checks saving a rectangle of the screen with getImage and drawing it back with putImage, by
 * copying and by exclusive or. The pattern has no black pixel, so on an empty screen each pixel
 * put down can be told from the background.
 */
#include <gtest/gtest.h>

#include "pc/graphics.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

using ImageTest = GraphicsTest;

// A small picture with every pixel different from its neighbours.
void drawPattern(int left, int top) {
  // Gives colours 1 to 15: a step right adds 1 and a step down adds 3, wrapping after 15.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) putPixel(left + x, top + y, (x + 3 * y) % 15 + 1);
}

TEST_F(ImageTest, SavedPictureComesBackUnchangedElsewhere) {
  drawPattern(10, 20);
  Image image;
  getImage(10, 20, 18, 25, image);
  EXPECT_EQ(image.width, 9);
  EXPECT_EQ(image.height, 6);
  // Both corners are included, so the size is 9 x 6 = 54 pixels.
  EXPECT_EQ(imageSize(10, 20, 18, 25), 54u);
  putImage(200, 100, image, PutMode::Copy);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(pixelAt(200 + x, 100 + y), pixelAt(10 + x, 20 + y)) << x << "," << y;
  // The first column to the right of the copy must still be black.
  EXPECT_EQ(pixelAt(209, 100), 0);
}

TEST_F(ImageTest, XorTwiceRestoresTheScreen) {
  setFillStyle(FillPattern::Solid, 6);
  bar(0, 0, 30, 30);
  drawPattern(40, 40);
  Image image;
  getImage(40, 40, 48, 45, image);
  const std::vector<std::uint8_t> before = video().pixels;
  putImage(5, 5, image, PutMode::Xor);
  // The pattern begins with colour 1, so this pixel becomes 6 ^ 1 = 7.
  EXPECT_EQ(pixelAt(5, 5), 6 ^ image.pixels[0]);
  EXPECT_NE(video().pixels, before);
  putImage(5, 5, image, PutMode::Xor);
  EXPECT_EQ(video().pixels, before);
}

TEST_F(ImageTest, CoordinatesAreInTheViewPortAndPuttingIsClipped) {
  drawPattern(100, 100);
  setViewPort(100, 100, 104, 103, true);
  Image image;
  getImage(0, 0, 8, 5, image);
  EXPECT_EQ(image.pixels[0], pixelAt(100, 100));
  clearDevice();
  putImage(2, 1, image, PutMode::Copy);
  const Extent drawn = extentOf(image.pixels[0]);
  EXPECT_EQ(drawn.left, 102);
  EXPECT_EQ(drawn.top, 101);
  // The picture starts at (102, 101) and the port ends at (104, 103), which leaves 3 x 3 pixels.
  EXPECT_EQ(countOf(0), 640 * 480 - 3 * 3);
}

TEST_F(ImageTest, PicturesOffTheScreenReadBlackAndShortImagesAreRefused) {
  putPixel(0, 0, 9);
  Image image;
  getImage(-2, -1, 1, 0, image);
  // The rectangle is 4 x 2 and starts at (-2, -1), so screen pixel (0, 0) lands at index 4 + 2 =
  // 6.
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 9, 0}));
  // Claims 100 x 100 pixels but holds three; it must draw nothing, so the pixel set at the corner
  // survives.
  const Image broken{100, 100, {1, 2, 3}};
  putImage(0, 0, broken, PutMode::Copy);
  EXPECT_EQ(countOf(9), 1);
}

}  // namespace
}  // namespace pc
