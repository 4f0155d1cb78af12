#pragma once
// A graphics screen's picture in block characters: each character shows its block of pixels in
// two colours, the commonest one and the commonest of the others, with the quarters of the block
// where any other colour shows drawn in the second. A one-pixel line or dot therefore stays
// visible however far the picture shrinks.
#include "pc/terminal/adapter_screen.h"

namespace pc {

void drawSymbolPicture(const VideoAdapter& v, PictureArea area, Screen& s);

}  // namespace pc
