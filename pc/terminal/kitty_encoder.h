#pragma once
// Kitty graphics pictures with their pixels packed by zlib (o=z): a screen of few colours packs to
// a few per cent of its raw pixels, which chafa's kitty pictures send as they are.
#include <string>

#include "pc/terminal/pixel_picture.h"

namespace pc {

// The block as one kitty picture at the cursor, covering its cells.
std::string encodeKitty(const PixelBlock& block);

}  // namespace pc
