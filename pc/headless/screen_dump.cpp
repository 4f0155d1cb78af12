/*
 * Writes the adapter's screen as a PNG picture and a text file that share a name. The text comes
 * from the character cells in text mode and from the list of drawn texts in graphics modes, both
 * converted from code page 865 to UTF-8. Errors are returned as messages, empty on success.
 */
#include "pc/headless/screen_dump.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "pc/cp865.h"
#include "pc/png.h"

namespace pc {
namespace {

std::string writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Closing before the test flushes the buffer, so a write that fails only then is noticed too.
  out.close();
  if (!out) return "cannot write " + path.string() + ": " + std::strerror(errno);
  return {};
}

}  // namespace

std::string textScreenDump(const VideoAdapter& v) {
  std::string dump;
  for (int row = 0; row < textRows; ++row) {
    std::string line;
    for (int column = 0; column < textColumns; ++column) {
      char ch = static_cast<char>(cellAt(v, column, row).ch);
      line += fromCp865(std::string_view(&ch, 1));
    }
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    dump += line + '\n';
  }
  return dump;
}

std::string drawnTextDump(const VideoAdapter& v) {
  std::string dump;
  for (const DrawnText& t : v.drawnTexts)
    dump += std::to_string(t.x) + ' ' + std::to_string(t.y) + ' ' + std::to_string(t.colour) + ' ' +
            fromCp865(t.text) + '\n';
  return dump;
}

std::string writeScreenDump(const VideoAdapter& v, const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::path png = dir / (name + ".png");
  // If the picture fails, the text file is not attempted.
  if (std::string error = writeScreenPng(png.string(), v); !error.empty()) return error;
  return writeFile(dir / (name + ".txt"), isGraphicsMode(v) ? drawnTextDump(v) : textScreenDump(v));
}

}  // namespace pc
