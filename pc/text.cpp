/*
 * Keeps a window and a colour attribute, and writes, scrolls and clears inside that window on the
 * shared video adapter. Text mode works on cells, graphics modes on pixels, and the split is made
 * low down, in the cell helpers, so the public calls are the same for both. Text passes from write
 * through writeCharacter and putCharacter to lineFeed, which scrolls at the bottom row. The
 * adapter holds the cursor in 0-based screen coordinates, while callers count from 1. readCell,
 * writeCell and moveCells bypass the window and address the cell memory directly.
 */
#include "pc/text.h"

#include <algorithm>
#include <vector>

#include "pc/cp865.h"
#include "pc/gfxtext.h"
#include "pc/keyboard.h"
#include "pc/program.h"

namespace pc {
namespace {

// The window as the CRT keeps it: 0-based, inclusive, whole-screen coordinates.
struct TextWindow {
  int left = 0;
  int top = 0;
  int right = textColumns - 1;
  int bottom = textRows - 1;
};

struct TextState {
  TextWindow window;
  std::uint8_t attr = 0x07;
};

TextState& state() {
  static TextState s;
  return s;
}

int screenColumns(const VideoAdapter& v) { return isGraphicsMode(v) ? graphicsTextColumns(v.mode) : textColumns; }
// Rows past 25 stay unused in a graphics mode that has room for more.
int screenRows(const VideoAdapter& v) { return isGraphicsMode(v) ? std::min(graphicsTextRows(v.mode), textRows) : textRows; }

// The window as far as the current mode's text grid reaches (40 columns in the four-colour mode).
TextWindow activeWindow() {
  const VideoAdapter& v = video();
  TextWindow w = state().window;
  // The right and bottom edges are cut first, then left and top against them, so left <= right and
  // top <= bottom hold afterwards. In a 40-column mode, stored columns 50..79 become 39..39. The
  // stored window is not altered and returns in full with a wider mode.
  w.right = std::min(w.right, screenColumns(v) - 1);
  w.bottom = std::min(w.bottom, screenRows(v) - 1);
  w.left = std::min(w.left, w.right);
  w.top = std::min(w.top, w.bottom);
  return w;
}

// The fill, scroll and put helpers leave this to their callers, which call it when their work is
// done.
void changed() { ++video().changes; }

// In a graphics mode the text cells are pixels: 8 wide and as high as the mode's cells.
constexpr int graphicsCellWidth = 8;

void fillPixelCells(VideoAdapter& v, int row, int fromColumn, int toColumn) {
  const int height = graphicsCellHeight(v.mode);
  const int width = (toColumn - fromColumn + 1) * graphicsCellWidth;
  for (int y = row * height; y < (row + 1) * height; ++y) {
    std::fill_n(v.pixels.begin() + y * v.width + fromColumn * graphicsCellWidth, width, std::uint8_t{0});
  }
}

void scrollPixelCells(VideoAdapter& v, const TextWindow& w) {
  const int height = graphicsCellHeight(v.mode);
  const int left = w.left * graphicsCellWidth;
  const int width = (w.right - w.left + 1) * graphicsCellWidth;
  // Going downwards, each line is read from one cell height below before it is itself overwritten.
  // A window one row high copies nothing and is just cleared.
  for (int y = w.top * height; y < w.bottom * height; ++y) {
    auto from = v.pixels.begin() + (y + height) * v.width + left;
    std::copy(from, from + width, v.pixels.begin() + y * v.width + left);
  }
  fillPixelCells(v, w.bottom, w.left, w.right);
  // The texts in the window go up with their pixels; the top row's are gone.
  const int top = w.top * height;
  const int end = (w.bottom + 1) * height;
  // A text belongs to the window by its top left pixel. With top 0 and height 8, one at y = 8
  // moves to 0 and stays, while one at y = 0 moves to -8 and is dropped.
  std::erase_if(v.drawnTexts, [&](DrawnText& t) {
    if (t.x < left || t.x >= left + width || t.y < top || t.y >= end) return false;
    t.y -= height;
    return t.y < top;
  });
}

void fillCells(int row, int fromColumn, int toColumn) {
  VideoAdapter& v = video();
  if (isGraphicsMode(v)) {
    fillPixelCells(v, row, fromColumn, toColumn);
    return;
  }
  for (int column = fromColumn; column <= toColumn; ++column) cellAt(v, column, row) = Cell{' ', state().attr};
}

void scrollUp(const TextWindow& w) {
  VideoAdapter& v = video();
  if (isGraphicsMode(v)) {
    scrollPixelCells(v, w);
    return;
  }
  for (int row = w.top; row < w.bottom; ++row) {
    for (int column = w.left; column <= w.right; ++column) cellAt(v, column, row) = cellAt(v, column, row + 1);
  }
  fillCells(w.bottom, w.left, w.right);
}

// The column is kept; only a carriage return goes back to the left edge.
void lineFeed(const TextWindow& w) {
  VideoAdapter& v = video();
  if (v.cursorRow < w.bottom) {
    ++v.cursorRow;
  } else {
    scrollUp(w);
  }
}

void putCharacter(std::uint8_t ch, const TextWindow& w) {
  VideoAdapter& v = video();
  if (isGraphicsMode(v)) {
    // Only the foreground's four bits are passed on; the background and blink bits have no part
    // here.
    drawTextCell(v.cursorColumn, v.cursorRow, ch, state().attr & 0x0F);
  } else {
    cellAt(v, v.cursorColumn, v.cursorRow) = Cell{ch, state().attr};
  }
  // The wrap comes at once, not with the next character, so filling the window's bottom right cell
  // scrolls it immediately.
  if (++v.cursorColumn > w.right) {
    v.cursorColumn = w.left;
    lineFeed(w);
  }
}

void writeCharacter(std::uint8_t ch, const TextWindow& w) {
  VideoAdapter& v = video();
  switch (ch) {
    case 7:
      if (Presenter* p = currentPresenter()) p->bell();
      break;
    case 8:
      // Moves without erasing, and stops at the window's left edge.
      if (v.cursorColumn > w.left) --v.cursorColumn;
      break;
    case 10: lineFeed(w); break;
    case 13: v.cursorColumn = w.left; break;
    default: putCharacter(ch, w);
  }
}

// Keeps the cursor inside the window, where it may not be after a window or mode change.
void clampCursor(const TextWindow& w) {
  VideoAdapter& v = video();
  v.cursorColumn = std::clamp(v.cursorColumn, w.left, w.right);
  v.cursorRow = std::clamp(v.cursorRow, w.top, w.bottom);
}

// Erases the character before the cursor during line input, back over a wrapped line end.
void eraseBack(const TextWindow& w) {
  VideoAdapter& v = video();
  // Because putCharacter wraps at once, a character in the last column leaves the cursor at the
  // left of the next row; its cell is then the right end of the row above. At the window's top
  // left there is nothing to go back to.
  if (v.cursorColumn > w.left) {
    --v.cursorColumn;
  } else if (v.cursorRow > w.top) {
    --v.cursorRow;
    v.cursorColumn = w.right;
  } else {
    return;
  }
  fillCells(v.cursorRow, v.cursorColumn, v.cursorColumn);
  changed();
}

bool onScreen(int column, int row) { return column >= 1 && column <= textColumns && row >= 1 && row <= textRows; }

}  // namespace

void window(int left, int top, int right, int bottom) {
  // An invalid window is refused whole, leaving the old window and cursor.
  if (left < 1 || top < 1 || right > textColumns || bottom > textRows || left > right || top > bottom) return;
  state().window = TextWindow{left - 1, top - 1, right - 1, bottom - 1};
  gotoXY(1, 1);
}

void gotoXY(int column, int row) {
  TextWindow w = activeWindow();
  int x = w.left + column - 1;
  int y = w.top + row - 1;
  // A position outside the window leaves the cursor alone, so writeAt then writes from where it
  // stood.
  if (column < 1 || row < 1 || x > w.right || y > w.bottom) return;
  VideoAdapter& v = video();
  v.cursorColumn = x;
  v.cursorRow = y;
  changed();
}

int whereX() { return video().cursorColumn - activeWindow().left + 1; }
int whereY() { return video().cursorRow - activeWindow().top + 1; }

void clrScr() {
  TextWindow w = activeWindow();
  for (int row = w.top; row <= w.bottom; ++row) fillCells(row, w.left, w.right);
  VideoAdapter& v = video();
  v.cursorColumn = w.left;
  v.cursorRow = w.top;
  changed();
}

void clrEol() {
  TextWindow w = activeWindow();
  // Without this, a cursor left outside by a mode change would clear cells beyond the window.
  clampCursor(w);
  fillCells(video().cursorRow, video().cursorColumn, w.right);
  changed();
}

void textColor(int colour) {
  TextState& s = state();
  // Any colour past 15 blinks, as with the CRT's Blink constant added.
  const int foreground = colour > 15 ? (colour & 0x0F) | 0x80 : colour;
  // The mask 0x70 keeps only the background, so a plain colour also ends blinking. Colour 20 gives
  // 0x84, which turns attribute 0x17 into 0x94.
  s.attr = static_cast<std::uint8_t>((s.attr & 0x70) | (foreground & 0x8F));
}

void textBackground(int colour) {
  TextState& s = state();
  // Blink and foreground stay, and the colour is cut to 0..7: background 1 turns 0x8E into 0x9E.
  s.attr = static_cast<std::uint8_t>((s.attr & 0x8F) | ((colour & 0x07) << 4));
}

void setTextAttr(std::uint8_t attr) { state().attr = attr; }
std::uint8_t textAttr() { return state().attr; }

void cursorOn() {
  video().cursorVisible = true;
  changed();
}

void cursorOff() {
  video().cursorVisible = false;
  changed();
}

void write(std::string_view text) {
  TextWindow w = activeWindow();
  clampCursor(w);
  // The cast keeps codes above 127 positive where char is signed.
  for (char ch : text) writeCharacter(static_cast<std::uint8_t>(ch), w);
  changed();
}

void writeLn(std::string_view text) {
  write(text);
  write("\r\n");
}

void writeAt(int column, int row, std::string_view utf8) {
  gotoXY(column, row);
  write(toCp865(utf8));
}

std::string readLn(std::size_t maxLength) {
  std::string line;
  for (;;) {
    std::uint8_t ch = readKey();
    if (ch == 0) {
      readKey();  // the scan code of an extended key, which line input does not use
    } else if (ch == ascii::Enter) {
      write("\r\n");
      return line;
    } else if (ch == ascii::Backspace) {
      // With nothing typed, Backspace must not eat into a prompt standing before the input.
      if (line.empty()) continue;
      line.pop_back();
      eraseBack(activeWindow());
    } else if (ch >= ' ' && line.size() < maxLength) {
      line += static_cast<char>(ch);
      write(std::string_view(&line.back(), 1));
    }
  }
}

Cell readCell(int column, int row) {
  if (!onScreen(column, row)) return Cell{};
  return cellAt(video(), column - 1, row - 1);
}

void writeCell(int column, int row, Cell cell) {
  if (!onScreen(column, row)) return;
  cellAt(video(), column - 1, row - 1) = cell;
  changed();
}

void moveCells(int fromColumn, int fromRow, int toColumn, int toRow, int count) {
  if (!onScreen(fromColumn, fromRow) || !onScreen(toColumn, toRow) || count <= 0) return;
  auto& cells = video().cells;
  int from = (fromRow - 1) * textColumns + fromColumn - 1;
  int to = (toRow - 1) * textColumns + toColumn - 1;
  int size = static_cast<int>(cells.size());
  // The run is cut at the end of the cell memory: 200 cells from column 1 of row 25 start at index
  // 1920 of 2000, so 80 are moved.
  count = std::min({count, size - from, size - to});
  // The copy in between lets source and target overlap in either direction.
  std::vector<Cell> run(cells.begin() + from, cells.begin() + from + count);
  std::copy(run.begin(), run.end(), cells.begin() + to);
  changed();
}

void textMode() {
  setVideoMode(VideoMode::Text80x25);
  // Window and attribute are kept here, not in the adapter, so the mode switch alone would leave
  // them as they were.
  state() = TextState{};
}

}  // namespace pc
