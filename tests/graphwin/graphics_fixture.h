#pragma once
// Tests that draw: a fresh 640x480 screen and a unit window at its defaults.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphwin/graph_window.h"
#include "pc/graphics.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace graphwin {

class GraphicsTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LABKIT_GRAPHICS");
    pc::readProgramSettings();
    ASSERT_EQ(pc::initGraphics(pc::VideoMode::Vga640x480), pc::GraphResult::Ok);
    initWindow(unitWindow());
  }
  void TearDown() override { pc::closeGraphics(); }

  static int pixel(int x, int y) { return pc::video().pixels[static_cast<std::size_t>(y) * 640 + x]; }
  static int countPixels(int colour) {
    int n = 0;
    for (std::uint8_t p : pc::video().pixels) n += p == colour;
    return n;
  }
};

}  // namespace graphwin
