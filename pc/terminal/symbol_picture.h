#pragma once
// A graphics screen's picture in block characters: each character shows its block of pixels in
// two colours, the commonest one and the one of the others rarest on the screen, with the quarters
// of the block where that one shows drawn in it. A one-pixel line or dot therefore stays visible
// however far the picture shrinks, and a trace over a grid of its own colour stands out from it.
#include "pc/terminal/adapter_screen.h"

namespace pc {

void drawSymbolPicture(const VideoAdapter& v, PictureArea area, Screen& s);

}  // namespace pc
