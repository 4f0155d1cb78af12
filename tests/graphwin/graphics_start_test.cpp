/*
 * Checks that starting graphics switches the screen to 640x480, and that a failed start stays in
 * text mode, writes one line and ends the program with code 1. The failure is forced through
 * LABKIT_GRAPHICS, followed by a fresh read of the settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphwin/graphics_start.h"
#include "pc/program.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace graphwin {
namespace {

std::string firstTextRow() {
  std::string row;
  for (int column = 0; column < pc::textColumns; ++column) row += static_cast<char>(pc::cellAt(pc::video(), column, 0).ch);
  // Trailing blanks go, so the second message is expected without its last space; a blank row
  // gives an empty string, since npos + 1 is 0.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

int exitCodeOfStart(std::string_view failureLine) {
  try {
    // An empty line stands for the call without an argument, whose message is "Fejl".
    if (failureLine.empty()) {
      startGraphics();
    } else {
      startGraphics(failureLine);
    }
  } catch (const pc::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

TEST(GraphicsStartTest, StartsAndStops) {
  unsetenv("LABKIT_GRAPHICS");
  pc::readProgramSettings();
  startGraphics();
  EXPECT_EQ(pc::video().mode, pc::VideoMode::Vga640x480);
  stopGraphics();
  EXPECT_EQ(pc::video().mode, pc::VideoMode::Text80x25);
}

TEST(GraphicsStartTest, FailureWritesLineAndEndsProgram) {
  struct Case {
    std::string given, shown;
  };
  for (const Case& c : {Case{"", "Fejl"}, Case{"Fejl - grafikdriver mangler / passer ikke ", "Fejl - grafikdriver mangler / passer ikke"}}) {
    setenv("LABKIT_GRAPHICS", "none", 1);
    pc::readProgramSettings();
    pc::setVideoMode(pc::VideoMode::Text80x25);
    EXPECT_EQ(exitCodeOfStart(c.given), 1);
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text80x25);
    EXPECT_EQ(firstTextRow(), c.shown);
    EXPECT_EQ(pc::video().cursorRow, 1) << "the message is a line";
    // Later tests in this process would otherwise inherit the forced failure.
    unsetenv("LABKIT_GRAPHICS");
    pc::readProgramSettings();
  }
}

}  // namespace
}  // namespace graphwin
