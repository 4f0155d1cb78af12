/*
 * Checks how graphics start, fail to start and end, as seen through the shared video() state and
 * the drawing settings. Tests begin in text mode, so that a refused start can be shown to leave
 * that screen alone, and finish with closeGraphics. Faults such as an absent adapter or unusable
 * fonts are brought about through environment variables set by ScopedEnv, which puts them back
 * when the test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/graphics.h"
#include "pc/video.h"
#include "tests/pc/graphics_fixture.h"

namespace pc {
namespace {

using namespace pc::testing;

class GraphicsStartTest : public ::testing::Test {
 protected:
  void SetUp() override { setVideoMode(VideoMode::Text80x25); }
  void TearDown() override { closeGraphics(); }
};

struct ModeCase {
  VideoMode mode;
  int maxX;
  int maxY;
  int maxColour;
};

TEST_F(GraphicsStartTest, EachModeStartsWithItsSizeColoursAndDefaults) {
  // The largest coordinate is one below the size, 639 for 640 pixels, and the largest colour one
  // below the count, 3 for the four of the CGA mode. The modes follow each other without a close
  // between them, so a start from within graphics is covered too.
  for (const ModeCase& c : {ModeCase{VideoMode::Vga640x480, 639, 479, 15}, ModeCase{VideoMode::Ega640x350, 639, 349, 15},
                            ModeCase{VideoMode::Cga320x200, 319, 199, 3}}) {
    ASSERT_EQ(initGraphics(c.mode), GraphResult::Ok);
    EXPECT_EQ(video().mode, c.mode);
    EXPECT_EQ(getMaxX(), c.maxX);
    EXPECT_EQ(getMaxY(), c.maxY);
    EXPECT_EQ(getMaxColor(), c.maxColour);
    EXPECT_EQ(getColor(), c.maxColour);
    const ViewPort port = getViewSettings();
    EXPECT_EQ(port.right, c.maxX);
    EXPECT_EQ(port.bottom, c.maxY);
    EXPECT_TRUE(port.clip);
    EXPECT_EQ(graphResult(), GraphResult::Ok);
  }
}

TEST_F(GraphicsStartTest, AbsentAdapterFailsAndLeavesTheTextScreen) {
  ScopedEnv none("LABKIT_GRAPHICS", "none");
  EXPECT_EQ(detectGraphics(), GraphResult::NotDetected);
  EXPECT_EQ(initGraphics(VideoMode::Ega640x350), GraphResult::NotDetected);
  EXPECT_EQ(video().mode, VideoMode::Text80x25);
  // initGraphics leaves its result behind for this call, which hands it out once and goes back to
  // Ok.
  EXPECT_EQ(graphResult(), GraphResult::NotDetected);
  EXPECT_EQ(graphResult(), GraphResult::Ok) << "reading the result clears it";
  EXPECT_EQ(graphErrorMessage(GraphResult::NotDetected), "Graphics hardware not detected");
}

TEST_F(GraphicsStartTest, TextModeIsNoGraphicsMode) {
  EXPECT_EQ(initGraphics(VideoMode::Text80x25), GraphResult::InvalidMode);
  EXPECT_EQ(graphResult(), GraphResult::InvalidMode);
}

TEST_F(GraphicsStartTest, MissingFontsStopTheStart) {
  const std::filesystem::path broken = std::filesystem::temp_directory_path() / "labkit-broken-fonts";
  std::filesystem::create_directories(broken);
  // The files have to exist under these names: a folder that lacks one is passed over for the
  // default fonts, and the start would then not fail for the broken contents.
  for (const char* name : {"cp865-8x8.psf.gz", "cp865-8x14.psf.gz", "cp865-8x16.psf.gz"})
    std::ofstream(broken / name) << "no font";
  ScopedEnv fonts("LABKIT_FONTS", broken.c_str());
  EXPECT_EQ(initGraphics(VideoMode::Vga640x480), GraphResult::FontNotFound);
  EXPECT_EQ(video().mode, VideoMode::Text80x25);
  EXPECT_EQ(graphErrorMessage(graphResult()), "Font file not found");
}

TEST_F(GraphicsStartTest, CloseReturnsToTextMode) {
  ASSERT_EQ(initGraphics(VideoMode::Vga640x480), GraphResult::Ok);
  closeGraphics();
  EXPECT_EQ(video().mode, VideoMode::Text80x25);
  EXPECT_TRUE(video().pixels.empty());
}

TEST_F(GraphicsStartTest, SettingsGoBackToDefaultsWhenTheModeIsSwitchedElsewhere) {
  ASSERT_EQ(initGraphics(VideoMode::Vga640x480), GraphResult::Ok);
  setViewPort(10, 10, 20, 20, true);
  setColor(4);
  // The mode changes here without initGraphics, so the view port and colour set above belong to a
  // screen that is gone and must not carry over.
  setVideoMode(VideoMode::Cga320x200);
  EXPECT_EQ(getViewSettings().right, 319);
  EXPECT_EQ(getColor(), 3);
  bar(0, 0, 319, 199);
  // All 64000 pixels are filled, which a view port still clipping to 10..20 would prevent.
  EXPECT_EQ(testing::countOf(3), 320 * 200);
}

TEST_F(GraphicsStartTest, DrawingInTextModeTouchesNothing) {
  // SetUp left the text screen, which has no pixels; the calls have to return before they index
  // the empty buffer, and the text must not be recorded either.
  line(0, 0, 100, 100);
  bar(0, 0, 10, 10);
  outTextXY(0, 0, "x");
  EXPECT_TRUE(video().pixels.empty());
  EXPECT_TRUE(video().drawnTexts.empty());
}

}  // namespace
}  // namespace pc
