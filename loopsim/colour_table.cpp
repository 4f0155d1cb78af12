/*
 * Supplies the run screen's palette for colour or black-and-white display and hands the graph
 * window its share.
 */
#include "loopsim/colour_table.h"

#include "graphwin/graph_window.h"

namespace loopsim {

ColourTable colourTable(bool colourOn) {
  // The values fill the struct by position, so they must follow its member order, ending with
  // colourFlag.
  if (colourOn) return {2, 4, 12, 7, 15, 9, 3, 5, 6, 1, 1, 14, 1, 0, 15, 1};
  return {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 15, 15, 0, 0};
}

bool inColour(const ColourTable& colours) { return colours.colourFlag != 0; }

void setColourTable(ColourTable& colours, bool colourOn) {
  colours = colourTable(colourOn);
  graphwin::setColours(graphwin::unitWindow(), colours.axes, colours.windowText, colours.windowBack,
                       colours.panelText, colours.helpBack);
}

}  // namespace loopsim
