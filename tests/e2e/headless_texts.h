#pragma once
// The texts of a graphics screen as a headless run of the program lists them (screen.txt beside
// screen.png), kept where the picture still shows them.
#include <sstream>
#include <string>
#include <vector>

#include "pc/png.h"
#include "tests/e2e/program_run.h"

namespace e2e {

struct ScreenText {
  int x = 0;
  int y = 0;
  std::string text;  // without the blanks around it
};

// Whether the headless picture shows a text's colour in its box, beside another colour.
inline bool seenInPicture(const pc::PngPicture& picture, int x, int y, int colour, std::size_t length) {
  bool own = false;
  bool other = false;
  for (int py = y; py < std::min(y + 8, picture.height); ++py) {
    for (int px = x; px < std::min(x + 8 * static_cast<int>(length), picture.width); ++px) {
      const bool same = picture.pixels[static_cast<std::size_t>(py) * picture.width + px] == pc::standardColour(colour);
      own = own || same;
      other = other || !same;
    }
  }
  return own && other;
}

// The screen's dump from a headless run of the program with the key script (ending with
// "snap screen"), in a folder of the test's own.
inline std::filesystem::path headlessDump(const std::string& program, const std::string& script,
                                          const std::vector<std::pair<std::string, std::string>>& environment,
                                          const std::string& name) {
  std::filesystem::path dir = freshDir(name);
  writeFile(dir / "keys.txt", script);
  RunRequest request;
  request.program = program;
  request.environment = {{"LABKIT_SCREEN", "headless"}, {"LABKIT_KEYS", (dir / "keys.txt").string()},
                         {"LABKIT_DUMP", (dir / "dump").string()}};
  request.environment.insert(request.environment.end(), environment.begin(), environment.end());
  request.workDir = dir;
  runProgram(request);
  return dir / "dump";
}

// The texts of the dumped screen that its picture still shows, in the order of the list.
inline std::vector<ScreenText> shownTexts(const std::filesystem::path& dump) {
  const pc::PngPicture picture = pc::readPng((dump / "screen.png").string());
  std::vector<ScreenText> texts;
  std::istringstream lines(readFile(dump / "screen.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    int x = 0, y = 0, colour = 0;
    fields >> x >> y >> colour;
    std::string text;
    std::getline(fields, text);
    if (text.starts_with(' ')) text.erase(0, 1);
    if (!seenInPicture(picture, x, y, colour, text.size())) continue;
    const std::size_t lead = std::min(text.size(), text.find_first_not_of(' '));
    text = text.substr(lead);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) texts.push_back({x + 8 * static_cast<int>(lead), y, text});
  }
  return texts;
}

}  // namespace e2e
