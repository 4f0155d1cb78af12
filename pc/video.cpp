/*
 * Keeps one adapter for the whole process and derives its sizes from the mode. A mode switch
 * resets pixels, cells, cursor, palette and drawn texts together, while noteDrawnText bounds the
 * list of texts between switches. Colours go from a pixel index, through the CGA palette when that
 * mode is on, to the sixteen standard ones.
 */
#include "pc/video.h"

#include <iterator>
#include <set>
#include <utility>

namespace pc {

VideoAdapter& video() {
  static VideoAdapter adapter;
  return adapter;
}

int modeWidth(VideoMode mode) {
  switch (mode) {
    case VideoMode::Vga640x480:
    case VideoMode::Ega640x350: return 640;
    case VideoMode::Cga320x200: return 320;
    case VideoMode::Text80x25: break;
  }
  return 0;
}

int modeHeight(VideoMode mode) {
  switch (mode) {
    case VideoMode::Vga640x480: return 480;
    case VideoMode::Ega640x350: return 350;
    case VideoMode::Cga320x200: return 200;
    case VideoMode::Text80x25: break;
  }
  return 0;
}

int graphicsCellHeight(VideoMode mode) {
  switch (mode) {
    case VideoMode::Vga640x480: return 16;
    case VideoMode::Ega640x350: return 14;
    default: return 8;
  }
}

int graphicsTextColumns(VideoMode mode) { return modeWidth(mode) / 8; }
// 640x350 gives 350 / 14 = 25 rows and 640x480 gives 30; text mode has height 0 and so gives 0.
int graphicsTextRows(VideoMode mode) { return modeHeight(mode) / graphicsCellHeight(mode); }

bool isGraphicsMode(const VideoAdapter& v) { return v.mode != VideoMode::Text80x25; }

void setVideoMode(VideoMode mode) {
  VideoAdapter& v = video();
  v.mode = mode;
  v.width = modeWidth(mode);
  v.height = modeHeight(mode);
  // Text mode is 0 by 0 here, which leaves the pixels empty.
  v.pixels.assign(static_cast<std::size_t>(v.width) * v.height, 0);
  v.cells.fill(Cell{});
  v.cursorColumn = 0;
  v.cursorRow = 0;
  v.cursorVisible = mode == VideoMode::Text80x25;
  v.cgaBackground = 0;
  v.cgaPalette = 0;
  v.drawnTexts.clear();
  // Counts on instead of restarting, so a presenter that compares it with its last value sees the
  // switch.
  ++v.changes;
}

namespace {

// The newest text at each spot, in the order they were drawn.
void forgetCoveredTexts(std::vector<DrawnText>& texts) {
  std::set<std::pair<int, int>> spots;
  std::vector<DrawnText> kept;
  // Going from newest to oldest, the first text to claim a spot is the one to keep. That leaves
  // kept newest first, hence the reversed copy back.
  for (auto t = texts.rbegin(); t != texts.rend(); ++t)
    if (spots.insert({t->x, t->y}).second) kept.push_back(std::move(*t));
  texts.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
}

}  // namespace

void noteDrawnText(VideoAdapter& v, DrawnText text) {
  if (v.drawnTexts.size() >= drawnTextsKept) {
    forgetCoveredTexts(v.drawnTexts);
    // Cutting down to the newest 2048 leaves room for many more texts before the set has to be
    // built again.
    if (v.drawnTexts.size() > drawnTextsKept / 2)
      v.drawnTexts.erase(v.drawnTexts.begin(), v.drawnTexts.end() - drawnTextsKept / 2);
  }
  v.drawnTexts.push_back(std::move(text));
}

Rgb standardColour(int index) {
  static constexpr std::array<Rgb, 16> colours{{
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  }};
  // The mask keeps any index inside the table: 17 gives colour 1.
  return colours[static_cast<std::size_t>(index) & 15];
}

Rgb shownColour(const VideoAdapter& v, std::uint8_t index) {
  if (v.mode != VideoMode::Cga320x200) return standardColour(index);
  // The fixed palettes of the four-colour mode: green, red, brown or cyan, magenta, white.
  static constexpr std::array<std::array<int, 3>, 2> palettes{{{2, 4, 6}, {3, 5, 7}}};
  // Only the low two bits count: index 5 acts as 1, which in palette 1 is standard colour 3, cyan.
  index &= 3;
  if (index == 0) return standardColour(v.cgaBackground);
  return standardColour(palettes[static_cast<std::size_t>(v.cgaPalette) & 1][index - 1]);
}

}  // namespace pc
