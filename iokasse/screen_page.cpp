/*
 * Draws page titles and footers at the screen's centre column and builds bars of solid blocks.
 */
#include "iokasse/screen_page.h"

#include "iokasse/graph_screen.h"
#include "pc/cp865.h"

namespace iokasse {

void titleAt(int y, std::string_view utf8) {
  textAt(graphScreen().centreX, y, pc::toCp865(utf8), textColour);
}

void footer(std::string_view utf8) {
  textAt(graphScreen().centreX, graphScreen().maxY - 20, pc::toCp865(utf8), textColour);
}

// A negative count would turn into a huge length.
std::string blocks(int count) { return std::string(static_cast<std::size_t>(count), solidBlock); }

}  // namespace iokasse
