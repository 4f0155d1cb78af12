/*
 * Loads PSF1 fonts and checks their glyph bytes, their error texts and the choice of the font
 * folder. The first test reads the console fonts of the system, and the others write small fonts
 * to a folder of their own and load them either directly by path or by pointing LABKIT_FONTS at
 * the folder. Setting that variable through ScopedEnv also rereads the program settings, which is
 * what makes the change visible to fontFolder and consoleFont.
 */
#include "pc/font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using testing::ScopedEnv;
namespace fs = std::filesystem;

// Glyphs are 8 pixels wide at any height, and pixel() adds 1 for a set pixel, so a full block in
// the 16-line font counts 128.
int setPixels(const Font& font, std::uint8_t ch) {
  int n = 0;
  for (int y = 0; y < font.height; ++y)
    for (int x = 0; x < 8; ++x) n += font.pixel(ch, x, y);
  return n;
}

TEST(FontTest, ConsoleFontsLoadWithTheirHeights) {
  for (const int height : {8, 14, 16}) {
    const FontLoad load = consoleFont(height);
    ASSERT_TRUE(load.font) << load.error;
    EXPECT_EQ(load.font->height, height);
    EXPECT_EQ(load.font->glyphs.size(), 256u * height);
    EXPECT_EQ(setPixels(*load.font, 0xDB), 8 * height) << "full block";
    EXPECT_EQ(setPixels(*load.font, ' '), 0);
    EXPECT_GT(setPixels(*load.font, 'A'), 10);
    // A glyph takes height bytes, one for each row, so this compares the middle rows: at height 16
    // byte 155 * 16 + 8 = 2488 against 111 * 16 + 8 = 1784. The slash crosses the open middle of
    // the o there, so the bytes differ.
    EXPECT_NE(load.font->glyphs[0x9B * height + height / 2], load.font->glyphs['o' * height + height / 2])
        << "glyph 0x9B is the slashed o of code page 865";
  }
}

class FontFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: the font folder's check is kept for each setting's value.
    folder_ = fs::path(::testing::TempDir()) / ("labkit-fonts-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Returns the full path, so that a call can stand directly as the argument of a load.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Builds the four header bytes, with mode 0 for 256 glyphs and no Unicode table, then glyph
  // bytes that count up modulo 256, so that a byte's value tells its place. The number of bytes is
  // separate from the height so that a font can be made too short.
  static std::vector<std::uint8_t> psf1(int height, std::size_t glyphBytes) {
    std::vector<std::uint8_t> bytes{0x36, 0x04, 0x00, static_cast<std::uint8_t>(height)};
    for (std::size_t i = 0; i < glyphBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
  }

  fs::path folder_;
};

TEST_F(FontFolderTest, PlainPsfFileLoadsGlyphByCharacterCode) {
  const FontLoad load = loadPsfFont(write("plain.psf", psf1(8, 256 * 8)));
  ASSERT_TRUE(load.font) << load.error;
  // Character 65 starts at byte 65 * 8 = 520, and 520 % 256 = 8 is the value written there; an
  // offset wrongly including the header would give 12.
  EXPECT_EQ(load.font->glyphs[65 * 8], 65 * 8 % 256);
}

TEST_F(FontFolderTest, BadFilesAreErrorsNamingTheFile) {
  struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  // The short font has 100 glyph bytes where its header calls for 256 * 8 = 2048.
  const BadCase cases[] = {
      {"notpsf", {'h', 'e', 'l', 'l', 'o'}, "not a PSF1 font"},
      {"short", psf1(8, 100), "cut short"},
      {"empty", {}, "not a PSF1 font"},
  };
  for (const BadCase& c : cases) {
    const std::string path = write(c.name, c.bytes);
    const FontLoad load = loadPsfFont(path);
    EXPECT_FALSE(load.font) << c.name;
    EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(path), std::string::npos) << load.error;
  }
  EXPECT_NE(loadPsfFont((folder_ / "absent").string()).error.find("cannot read"), std::string::npos);
}

TEST_F(FontFolderTest, FontFolderComesFromTheEnvironment) {
  // The folder passes its check because the three names are present; the contents are judged at
  // loading. Here the first file is no font, the second holds glyphs 8 high under the 8x14 name,
  // and the third is good. They are plain bytes despite the .gz names, and the good one still
  // loads.
  write("cp865-8x8.psf.gz", {0});
  write("cp865-8x14.psf.gz", psf1(8, 256 * 8));
  write("cp865-8x16.psf.gz", psf1(16, 256 * 16));
  ScopedEnv fonts("LABKIT_FONTS", folder_.c_str());
  EXPECT_EQ(fontFolder(), folder_.string());
  const FontLoad bad = consoleFont(8);
  EXPECT_FALSE(bad.font);
  EXPECT_NE(bad.error.find((folder_ / "cp865-8x8.psf.gz").string()), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("console-data"), std::string::npos) << bad.error;
  EXPECT_NE(consoleFont(14).error.find("not 14"), std::string::npos) << "a font of other glyph height is refused";
  EXPECT_TRUE(consoleFont(16).font);
}

// A folder that cannot serve is told once, and the default fonts draw.
TEST_F(FontFolderTest, FolderWithoutTheFontsIsToldAndTheDefaultFontsAreUsed) {
  // The 8x14 font is left out on purpose: the last case below needs a folder that lacks just that
  // one.
  write("cp865-8x8.psf.gz", psf1(8, 256 * 8));
  write("cp865-8x16.psf.gz", psf1(16, 256 * 16));
  const std::pair<std::string, std::string> cases[] = {
      {(folder_ / "absent").string(), "No such file or directory"},
      {(folder_ / "cp865-8x8.psf.gz").string(), "not a folder"},
      {folder_.string(), "no cp865-8x14.psf.gz in it"},
  };
  for (const auto& [folder, why] : cases) {
    ScopedEnv fonts("LABKIT_FONTS", folder.c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(fontFolder(), "/usr/share/consolefonts");
    // The second call must give the same folder in silence, since the captured text below holds a
    // single message. The next case has another setting and is told anew.
    EXPECT_EQ(fontFolder(), "/usr/share/consolefonts");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "LABKIT_FONTS: " + folder + ": " + why + "; the fonts of /usr/share/consolefonts are used.\n");
    const FontLoad load = consoleFont(8);
    EXPECT_TRUE(load.font) << load.error;
  }
}

}  // namespace
}  // namespace pc
