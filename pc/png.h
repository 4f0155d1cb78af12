#pragma once
// Pictures of the screen: one renderer shared by the presenters, and PNG files of RGB pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video.h"

namespace pc {

// The screen as RGB pixels, row by row. Graphics modes: each pixel in its shown colour, at the
// mode's size. Text mode: 640x400, each cell drawn with the 8x16 font in its attribute's
// foreground and background (bits 0-3 and 4-6; the blink bit does not show, nor the cursor).
// Without the font, text cells show as their background only.
std::vector<Rgb> renderScreen(const VideoAdapter& v, int& width, int& height);
// Draws text rows first to end (exclusive) again, as renderScreen draws them, into its 640x400
// picture of the text screen.
void renderTextRows(const VideoAdapter& v, std::vector<Rgb>& picture, int firstRow, int endRow);

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
  std::string error;        // empty when the picture was read
};

// An 8-bit RGB PNG of the pixels.
std::vector<std::uint8_t> encodePng(const std::vector<Rgb>& pixels, int width, int height);
// Reads 8-bit RGB and RGBA PNGs (alpha dropped), not interlaced.
PngPicture decodePng(const std::vector<std::uint8_t>& bytes);

// Both return an empty text on success, otherwise what went wrong.
[[nodiscard]] std::string writePng(const std::string& path, const std::vector<Rgb>& pixels, int width, int height);
[[nodiscard]] std::string writeScreenPng(const std::string& path, const VideoAdapter& v);
PngPicture readPng(const std::string& path);

}  // namespace pc
