#include "tests/e2e/picture_compare.h"

#include <gtest/gtest.h>

#include "pc/png.h"

namespace e2e {

void expectSamePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted) {
  pc::PngPicture a = pc::readPng(actual.string());
  ASSERT_EQ(a.error, "") << actual;
  pc::PngPicture b = pc::readPng(wanted.string());
  ASSERT_EQ(b.error, "") << wanted;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  int differing = 0;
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

}  // namespace e2e
