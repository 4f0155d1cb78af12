#pragma once
#include <filesystem>

#include "pc/png.h"

namespace e2e {

// Adds a test failure, naming the first few differing pixels, unless both PNG files hold the same picture.
void expectSamePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted);
// Whether both files can be read and hold the same picture.
bool samePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted);

// Pixels of the width x height part of shown at left, top that differ by more than the tolerance in
// any colour from the screen scaled over it as a terminal shows it.
int differingPixels(const pc::PngPicture& shown, int left, int top, int width, int height, const pc::PngPicture& screen,
                    int tolerance);

}  // namespace e2e
