/*
 * Encodes and decodes PNG pictures and renders the emulated screen to pixels. The decoder is
 * checked both against the encoder here and against files from another one, since a mistake shared
 * by both sides would pass a round trip. Errors are returned as text, empty on success, and are
 * compared by a fragment. The last two tests fill a VideoAdapter by hand and look at what
 * renderScreen makes of it, in text and in graphics mode.
 */
#include "pc/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "pc/font.h"
#include "pc/video.h"

namespace pc {
namespace {

// Written by another encoder: 4 x 5 pixels, rows filtered None, Sub, Up, Average and Paeth in turn,
// the image data split over two chunks, with a text chunk before it.
const std::vector<std::uint8_t> filteredRgb{
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x08, 0x02, 0x00, 0x00, 0x00, 0xED, 0xCF, 0xDA,
    0x8C, 0x00, 0x00, 0x00, 0x06, 0x74, 0x45, 0x58, 0x74, 0x6E, 0x6F, 0x74, 0x65, 0x00, 0x78, 0xCB,
    0xCA, 0x5E, 0x2F, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x60,
    0xF8, 0x6F, 0xC3, 0x7B, 0xBD, 0xC5, 0x2B, 0xF4, 0x0F, 0x00, 0x00, 0x00, 0x28, 0x49, 0x44, 0x41,
    0x54, 0x42, 0x6A, 0xFD, 0x16, 0xF5, 0x76, 0x46, 0xC1, 0xA8, 0x87, 0x36, 0xBC, 0x37, 0x20, 0x88,
    0x49, 0x30, 0xEA, 0x11, 0x1C, 0x31, 0x2B, 0x6D, 0x71, 0x51, 0xDF, 0x72, 0x17, 0x82, 0x58, 0x40,
    0x62, 0xBC, 0x50, 0x04, 0x00, 0x1C, 0x49, 0x19, 0x3F, 0xA4, 0x31, 0x04, 0x2E, 0x00, 0x00, 0x00,
    0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
// The same picture as RGBA with alpha 128.
const std::vector<std::uint8_t> filteredRgba{
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x08, 0x06, 0x00, 0x00, 0x00, 0x62, 0xAD, 0x4D,
    0xDB, 0x00, 0x00, 0x00, 0x06, 0x74, 0x45, 0x58, 0x74, 0x6E, 0x6F, 0x74, 0x65, 0x00, 0x78, 0xCB,
    0xCA, 0x5E, 0x2F, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x60,
    0xF8, 0xDF, 0x60, 0xC3, 0x7B, 0x5D, 0x7C, 0x1A, 0x99, 0x00, 0x00, 0x00, 0x30, 0x49, 0x44, 0x41,
    0x54, 0xBD, 0xA1, 0x42, 0x6A, 0x7D, 0xC3, 0x16, 0xF5, 0xF6, 0x06, 0x46, 0xC1, 0xA8, 0x87, 0x40,
    0x81, 0x1B, 0x0C, 0x30, 0xCC, 0x24, 0x18, 0xF5, 0x88, 0x01, 0x19, 0x33, 0x2B, 0x6D, 0x71, 0x71,
    0x50, 0xDF, 0x72, 0x97, 0x01, 0x86, 0x59, 0xC0, 0x32, 0xBC, 0x08, 0x0C, 0x00, 0xDF, 0x5C, 0x1B,
    0xFF, 0x9D, 0x27, 0xC8, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Green passes 255 from row 3 on (0 * 13 + 3 * 90 = 270, stored as 14), so the row filters also
// have to get wrapping bytes right. Blue stays at 15 or above.
Rgb expectedFiltered(int x, int y) {
  return {static_cast<std::uint8_t>((x * 60 + y * 17) % 256), static_cast<std::uint8_t>((x * 13 + y * 90) % 256),
          static_cast<std::uint8_t>(255 - x * 40 - y * 30)};
}

// The casts keep the low 8 bits, so blue starts again at 0 for i = 16. The channels change at
// different rates, which makes swapped channels or shifted pixels show up.
std::vector<Rgb> sample(int width, int height) {
  std::vector<Rgb> pixels;
  for (int i = 0; i < width * height; ++i)
    pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * i)});
  return pixels;
}

TEST(PngTest, EncodedPicturesDecodeToTheSamePixels) {
  // Width and height differ, so exchanging them would be noticed.
  const std::vector<Rgb> pixels = sample(7, 5);
  const PngPicture back = decodePng(encodePng(pixels, 7, 5));
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, pixels);
}

TEST(PngTest, EveryRowFilterAndRgbaAreRead) {
  // Both pictures are compared with the same colours, so alpha is dropped and not blended in.
  for (const auto* bytes : {&filteredRgb, &filteredRgba}) {
    const PngPicture picture = decodePng(*bytes);
    // Error and size are asserted first because the loop indexes the pixels without a check.
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(picture.pixels[y * 4 + x], expectedFiltered(x, y)) << x << "," << y;
  }
}

TEST(PngTest, DamagedFilesAreRefused) {
  struct Damage {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  std::vector<std::uint8_t> flipped = filteredRgb;
  flipped[40] ^= 1;
  std::vector<std::uint8_t> cut(filteredRgb.begin(), filteredRgb.end() - 20);
  std::vector<std::uint8_t> notPng = filteredRgb;
  // The second byte belongs to the signature that every PNG begins with.
  notPng[1] = 'Q';
  const Damage cases[] = {
      {"flipped bit", flipped, "checksum"},
      {"cut short", cut, "cut short"},
      {"no signature", notPng, "not a PNG"},
      {"empty", {}, "not a PNG"},
  };
  for (const Damage& d : cases) EXPECT_NE(decodePng(d.bytes).error.find(d.error), std::string::npos) << d.what;
}

TEST(PngTest, FilesRoundTripAndMissingOnesAreErrors) {
  // The process number keeps test runs that share the temporary folder apart.
  const std::string path = ::testing::TempDir() + "labkit-png-" + std::to_string(::getpid()) + ".png";
  const std::vector<Rgb> pixels = sample(3, 2);
  ASSERT_EQ(writePng(path, pixels, 3, 2), "");
  const PngPicture back = readPng(path);
  // The file is removed before the checks, so it does not stay behind if one fails, and the same
  // path then serves as the missing file.
  std::filesystem::remove(path);
  EXPECT_EQ(back.pixels, pixels);
  EXPECT_NE(readPng(path).error.find(path), std::string::npos);
  EXPECT_NE(writePng("/nonexistent-folder/x.png", pixels, 3, 2), "");
}

TEST(PngTest, TextScreenIsDrawnWithTheTallFontInItsAttributes) {
  VideoAdapter v;
  // Column 1, row 2. The attribute's low half is the text colour, 14, and the high half the
  // background, 1.
  cellAt(v, 1, 2) = {'A', 0x1E};
  // The high half is 0xC; without its top bit that leaves background 4, where taking it whole
  // would give 12.
  cellAt(v, 2, 2) = {' ', 0xC7};  // the blink bit does not brighten the background
  int width = 0;
  int height = 0;
  const std::vector<Rgb> pixels = renderScreen(v, width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  const FontLoad font = consoleFont(16);
  ASSERT_TRUE(font.font) << font.error;
  // Cells are 8 x 16, so row 2 starts at pixel row 32 and column 1 at pixel 8. The whole screen is
  // 80 * 8 = 640 by 25 * 16 = 400.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(pixels[(32 + y) * 640 + 8 + x], standardColour(font.font->pixel('A', x, y) ? 14 : 1)) << x << "," << y;
  EXPECT_EQ(pixels[(32 + 5) * 640 + 16 + 3], standardColour(4));
  // A cell nobody wrote to shows a black background.
  EXPECT_EQ(pixels[0], standardColour(0));
}

TEST(PngTest, GraphicsScreenShowsEachIndexInItsModesColour) {
  VideoAdapter v;
  v.mode = VideoMode::Cga320x200;
  v.width = 320;
  v.height = 200;
  v.pixels.assign(320 * 200, 0);
  // Pixels hold colour indexes, not colours. Index 0 is shown in cgaBackground, and index 3
  // depends on cgaPalette, which makes it colour 7 here rather than 3.
  v.pixels[1] = 3;
  v.cgaBackground = 1;
  v.cgaPalette = 1;
  int width = 0;
  int height = 0;
  const std::vector<Rgb> pixels = renderScreen(v, width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(pixels[0], standardColour(1));
  EXPECT_EQ(pixels[1], standardColour(7));
}

}  // namespace
}  // namespace pc
