#pragma once
// Bitmap fonts of 256 glyphs, 8 pixels wide, loaded at run time from PSF1 files (gzip-compressed or
// plain), such as the code page 865 console fonts of Debian's console-data package.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

struct Font {
  int height = 0;                    // rows per glyph
  std::vector<std::uint8_t> glyphs;  // 256 glyphs of height bytes; bit 7 is the leftmost pixel
  bool pixel(std::uint8_t ch, int x, int y) const {
    return (glyphs[static_cast<std::size_t>(ch) * height + y] & (0x80 >> x)) != 0;
  }
};

struct FontLoad {
  std::shared_ptr<const Font> font;  // null on failure
  std::string error;                 // why not, naming the file
};

FontLoad loadPsfFont(const std::string& path);

// The folder of the console fonts: LABKIT_FONTS if set, otherwise /usr/share/consolefonts. A
// LABKIT_FONTS that is no folder or lacks one of the three fonts is told as a setting problem, and
// the fonts of /usr/share/consolefonts are used.
std::string fontFolder();
// The 8xheight code page 865 font of the font folder (cp865-8x8, -8x14, -8x16), loaded once per path.
FontLoad consoleFont(int height);

}  // namespace pc
