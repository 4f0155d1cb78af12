#pragma once
// The colours of the run screen, in colour or for a black-and-white screen.
namespace loopsim {

struct ColourTable {
  int R = 0, E = 0, EO = 0, O = 0, C = 0, M = 0, Mp = 0, Mi = 0, Md = 0;
  int axes = 0;
  int panelBack = 0;  // the boxes, the legend, the parameter display
  int panelText = 0;
  int helpBack = 0;
  int windowBack = 0;
  int windowText = 0;
  int colourFlag = 0;  // 1 in colour
};

ColourTable colourTable(bool colourOn);
bool inColour(const ColourTable& colours);
// The table and the graph window's colours with it.
void setColourTable(ColourTable& colours, bool colourOn);

}  // namespace loopsim
