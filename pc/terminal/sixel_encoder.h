#pragma once
// Sixels of a picture of few colours, each colour in the palette as it is: chafa's sixel palette,
// made for photographs, moves the PC's colours by up to an eighth of their range.
#include <string>

#include "pc/terminal/pixel_picture.h"

namespace pc {

// The block as one sixel picture, its pixels left unchanged where the block has none.
std::string encodeSixels(const PixelBlock& block);

}  // namespace pc
