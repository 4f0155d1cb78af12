#pragma once
// Helpers for tests of the files, keys and status line of the run screen: a fresh working
// directory for each test, keys in the BIOS buffer, and the texts of the status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/video.h"

namespace loopsim {

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void pushKeys(const std::string& keys) {
  for (char key : keys) ASSERT_TRUE(pc::pushKey(pc::charKey(static_cast<std::uint8_t>(key))));
}

// The texts written into the status line at the bottom of the graph screen since it was cleared.
inline std::vector<std::string> statusTexts() {
  std::vector<std::string> texts;
  for (const pc::DrawnText& t : pc::video().drawnTexts)
    if (t.y == pc::video().height - 9) texts.push_back(t.text);
  return texts;
}

inline std::string lastStatus() {
  std::vector<std::string> texts = statusTexts();
  return texts.empty() ? std::string() : texts.back();
}

// Each test works in a fresh directory of its own under the build tree, on the graph screen.
class InWorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(LABKIT_BINARY_DIR) / "loopsim-files" / (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ASSERT_EQ(pc::initGraphics(pc::VideoMode::Vga640x480), pc::GraphResult::Ok);
    pc::clearKeyBuffer();
  }
  void TearDown() override {
    pc::closeGraphics();
    std::filesystem::current_path(previous);
  }
  std::filesystem::path dir, previous;
};

}  // namespace loopsim
