#pragma once
// Characters written at the text cursor in a graphics mode, drawn into the pixels as the video
// BIOS does: cells of 8x8 pixels in 320x200 (40x25 cells), 8x14 in 640x350 and 8x16 in 640x480
// (80 columns), the glyph in the colour on background index 0, whatever the painter's settings.
#include <cstdint>

namespace pc {

// column and row count from 0; cells off the screen are ignored. Runs of cells written left to
// right in one colour are kept as one entry of video().drawnTexts.
void drawTextCell(int column, int row, std::uint8_t ch, int colour);

}  // namespace pc
