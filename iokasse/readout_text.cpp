/*
 * Erases and redraws at the same centre, so eraseBlocks must cover the longest earlier text in the
 * text size now set.
 */
#include "iokasse/readout_text.h"

#include "iokasse/graph_screen.h"
#include "iokasse/screen_page.h"

namespace iokasse {

void centredText(int y, std::string_view text, int colour) { textAt(graphScreen().centreX, y, text, colour); }

void redrawCentred(int y, int eraseBlocks, std::string_view text) {
  centredText(y, blocks(eraseBlocks), pageColour);
  centredText(y, text, textColour);
}

void redrawBelow(int dx, int dy, int eraseBlocks, std::string_view text) {
  textBelow(dx, dy, blocks(eraseBlocks), pageColour);
  textBelow(dx, dy, text, textColour);
}

}  // namespace iokasse
