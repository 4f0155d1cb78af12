#pragma once
// A graphics screen to draw on, and ways to look at what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "pc/graphics.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace pc::testing {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
    readProgramSettings();
  }
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
    readProgramSettings();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The absolute screen pixel, whatever the view port.
inline int pixelAt(int x, int y) { return video().pixels[static_cast<std::size_t>(y) * video().width + x]; }

// The smallest rectangle holding every pixel of a colour; right < left when there is none.
struct Extent {
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;
  int bottom = -1;
  bool operator==(const Extent&) const = default;
};

inline Extent extentOf(int colour) {
  Extent e;
  for (int y = 0; y < video().height; ++y) {
    for (int x = 0; x < video().width; ++x) {
      if (pixelAt(x, y) != colour) continue;
      e.left = std::min(e.left, x);
      e.top = std::min(e.top, y);
      e.right = std::max(e.right, x);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

inline int countOf(int colour) {
  int n = 0;
  for (const std::uint8_t p : video().pixels) n += p == colour;
  return n;
}

// A row of pixels as text: '#' where the colour is, '.' elsewhere.
inline std::string rowPicture(int y, int fromX, int toX, int colour) {
  std::string s;
  for (int x = fromX; x <= toX; ++x) s += pixelAt(x, y) == colour ? '#' : '.';
  return s;
}

inline std::string columnPicture(int x, int fromY, int toY, int colour) {
  std::string s;
  for (int y = fromY; y <= toY; ++y) s += pixelAt(x, y) == colour ? '#' : '.';
  return s;
}

// Starts 640x480 graphics on a black screen before each test.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(initGraphics(VideoMode::Vga640x480), GraphResult::Ok); }
  void TearDown() override { closeGraphics(); }
};

}  // namespace pc::testing
