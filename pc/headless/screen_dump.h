#pragma once
// Screens of headless runs as files, for tests to compare.
#include <filesystem>
#include <string>

#include "pc/video.h"

namespace pc {

// Text mode: the 25 rows in UTF-8, each without its trailing blanks and ended by "\n".
std::string textScreenDump(const VideoAdapter& v);
// Graphics modes: the texts drawn since the screen was last cleared, one a line: "x y colour text\n".
std::string drawnTextDump(const VideoAdapter& v);

// Writes DIR/NAME.txt and the screen's picture, DIR/NAME.png (a text screen drawn in its font,
// without the cursor). Returns what went wrong, or an empty string.
[[nodiscard]] std::string writeScreenDump(const VideoAdapter& v, const std::filesystem::path& dir,
                                          const std::string& name);

}  // namespace pc
