#pragma once
// The video adapter: the one screen memory that every program writes into.
// Presenters (terminal, window, headless) only read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class VideoMode : std::uint8_t { Text80x25, Vga640x480, Ega640x350, Cga320x200 };

constexpr int textColumns = 80;
constexpr int textRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // background * 16 + foreground
  bool operator==(const Cell&) const = default;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A text drawn on a graphics screen, kept so that headless runs can dump what was written.
struct DrawnText {
  int x = 0;
  int y = 0;
  int colour = 0;
  std::string text;  // code page 865 bytes
  int glyphHeight = 8;    // rows of the font it was drawn in: 8, or the cell height of text at the cursor
  int magnification = 1;  // each font pixel drawn as a square of this side
};

struct VideoAdapter {
  VideoMode mode = VideoMode::Text80x25;
  std::array<Cell, textColumns * textRows> cells{};
  int cursorColumn = 0;  // 0-based, text mode and the graphics text cells alike
  int cursorRow = 0;
  bool cursorVisible = true;
  int width = 0;  // graphics modes only
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour index per pixel, row by row
  std::uint8_t cgaBackground = 0;     // 320x200: the colour shown for index 0
  int cgaPalette = 0;                 // 320x200: 0 green/red/brown, 1 cyan/magenta/white
  std::vector<DrawnText> drawnTexts;  // since the graphics screen was last cleared
  std::uint64_t changes = 0;          // bumped by every write, so presenters can skip still frames
};

VideoAdapter& video();

// Switches mode and clears the new mode's memory (text: blanks in attribute 0x07, cursor home).
void setVideoMode(VideoMode mode);
bool isGraphicsMode(const VideoAdapter& v);
int modeWidth(VideoMode mode);
int modeHeight(VideoMode mode);
// Height in pixels of one text cell written at the cursor in a graphics mode (8, 14 or 16).
int graphicsCellHeight(VideoMode mode);
int graphicsTextColumns(VideoMode mode);
int graphicsTextRows(VideoMode mode);

// Keeps a text drawn on a graphics screen. Screens that count or tick write over the same spot all the
// time, so when drawnTextsKept are kept, the texts that a later one at the same spot has covered are
// forgotten (and, failing that, the older half): a screen that is never cleared does not fill the
// memory, and its labels stay.
void noteDrawnText(VideoAdapter& v, DrawnText text);
constexpr std::size_t drawnTextsKept = 4096;

Rgb standardColour(int index);  // the 16 PC colours
// The colour that a pixel index shows in the current mode (the four-colour mode maps through its palette).
Rgb shownColour(const VideoAdapter& v, std::uint8_t index);

inline Cell& cellAt(VideoAdapter& v, int column, int row) { return v.cells[row * textColumns + column]; }
inline const Cell& cellAt(const VideoAdapter& v, int column, int row) { return v.cells[row * textColumns + column]; }

}  // namespace pc
