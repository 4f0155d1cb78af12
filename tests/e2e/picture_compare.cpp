/*
 * Reads PNG files into pixel arrays and compares them, either exactly, file against file, or
 * within a tolerance, a part of one picture against another scaled to that part's size.
 */
#include "tests/e2e/picture_compare.h"

#include <gtest/gtest.h>

#include "pc/png.h"
#include "pc/terminal/picture_scale.h"

namespace e2e {

void expectSamePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted) {
  pc::PngPicture a = pc::readPng(actual.string());
  ASSERT_EQ(a.error, "") << actual;
  pc::PngPicture b = pc::readPng(wanted.string());
  ASSERT_EQ(b.error, "") << wanted;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  int differing = 0;
  // The sizes asserted equal above let i index both pictures. Counting goes on after the five
  // pixels reported; at width 640, i = 650 is named 10,1.
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    if (!(a.pixels[i] == b.pixels[i]) && differing++ < 5)
      ADD_FAILURE() << actual << ": pixel " << i % a.width << "," << i / a.width << " differs";
  EXPECT_EQ(differing, 0);
}

bool samePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted) {
  pc::PngPicture a = pc::readPng(actual.string());
  pc::PngPicture b = pc::readPng(wanted.string());
  return a.error.empty() && b.error.empty() && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

int differingPixels(const pc::PngPicture& shown, int left, int top, int width, int height, const pc::PngPicture& screen,
                    int tolerance) {
  int wrong = 0;
  const std::vector<pc::Rgb> scaled = pc::scaledPixels(screen.pixels, screen.width, screen.height, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const pc::Rgb want = scaled[static_cast<std::size_t>(y) * width + x];
      // The part must lie inside shown: with left 10, top 5 and shown.width 100, x = 2 and y = 1
      // read pixel 612.
      const pc::Rgb got = shown.pixels[static_cast<std::size_t>(top + y) * shown.width + left + x];
      // A pixel counts once however many colours are off; a difference equal to the tolerance
      // passes.
      wrong += std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance || std::abs(got.b - want.b) > tolerance;
    }
  }
  return wrong;
}

}  // namespace e2e
