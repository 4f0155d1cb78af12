/*
 * Loads a whole dump into memory, checks its header and unpacks the rows into a picture. The
 * header is a run of 32-bit words, most significant byte first, whatever order the pixels use.
 * Failure is reported through the error field, and the pixels then stay empty.
 */
#pragma once
// The pixels of an X window dump (as Xvfb keeps its screen with -fbdir): 24-bit TrueColor, 32 bits a pixel.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/png.h"

namespace e2e {

inline pc::PngPicture readXwd(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  pc::PngPicture picture;
  auto word = [&](std::size_t index) {
    const std::uint8_t* p = &bytes[index * 4];
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  // The size test comes first so that the header words read below, up to word 19 at bytes 76 to
  // 79, lie inside the data.
  if (bytes.size() < 100 || word(1) != 7 || word(11) != 32) {
    picture.error = "not a 32-bit X window dump: " + path;
    return picture;
  }
  picture.width = static_cast<int>(word(4));
  picture.height = static_cast<int>(word(5));
  const bool mostSignificantFirst = word(7) == 1;
  const std::size_t lineBytes = word(12);
  // The pixels follow the header and a colour table of 12 bytes an entry.
  const std::size_t start = word(0) + word(19) * 12;
  if (bytes.size() < start + lineBytes * static_cast<std::size_t>(picture.height)) {
    picture.error = "X window dump is cut short: " + path;
    return picture;
  }
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Rows are stepped by the dump's own line length, since a line may be padded beyond width *
      // 4.
      const std::uint8_t* p = &bytes[start + y * lineBytes + static_cast<std::size_t>(x) * 4];
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
          mostSignificantFirst ? pc::Rgb{p[1], p[2], p[3]} : pc::Rgb{p[2], p[1], p[0]};
    }
  }
  return picture;
}

}  // namespace e2e
