/*
 * Switches between text and graphics screen; startGraphics returns only when graphics mode is on,
 * so callers need no check.
 */
#include "graphwin/graphics_start.h"

#include "pc/graphics.h"
#include "pc/program.h"
#include "pc/text.h"

namespace graphwin {

void startGraphics(std::string_view failureLine) {
  if (pc::initGraphics(pc::VideoMode::Vga640x480) == pc::GraphResult::Ok) return;
  pc::writeLn(failureLine);
  pc::exitProgram(1);
}

void stopGraphics() { pc::closeGraphics(); }

}  // namespace graphwin
