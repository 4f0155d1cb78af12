#pragma once
#include <filesystem>

namespace e2e {

// Adds a test failure, naming the first few differing pixels, unless both PNG files hold the same picture.
void expectSamePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted);
// Whether both files can be read and hold the same picture.
bool samePicture(const std::filesystem::path& actual, const std::filesystem::path& wanted);

}  // namespace e2e
