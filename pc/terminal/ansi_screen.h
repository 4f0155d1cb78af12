#pragma once
// The terminal's picture as data, and the bytes that turn one picture into the next.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/video.h"

namespace pc {

// What the terminal shows from its top-left corner: the 80x25 text screen, or a graphics screen as
// characters over the terminal's whole size. The attribute's bit 7 is shown as a bright background
// rather than blinking, so that pictures can use all 16 background colours.
struct Screen {
  int columns = textColumns;
  int rows = textRows;
  std::vector<Cell> cells = std::vector<Cell>(static_cast<std::size_t>(textColumns) * textRows);
  int cursorColumn = 0;  // 0-based
  int cursorRow = 0;
  bool cursorVisible = true;
  bool operator==(const Screen&) const = default;

  Screen() = default;
  Screen(int columns, int rows, Cell fill = {})
      : columns(columns), rows(rows), cells(static_cast<std::size_t>(columns) * rows, fill) {}
  Cell& at(int column, int row) { return cells[static_cast<std::size_t>(row) * columns + column]; }
  const Cell& at(int column, int row) const { return cells[static_cast<std::size_t>(row) * columns + column]; }
};

enum class ColourDepth { Sixteen, TrueColour };

// The attribute the terminal's SGR state paints in; nothing while it is not known.
using Pen = std::optional<std::uint8_t>;

// Bytes that bring a terminal showing `before` (and painting in `pen`) to `after`: only changed
// cells are written (every cell when the two differ in size), the cursor is moved between runs and the colours are set only where they
// change. `pen` is updated to what the terminal paints in afterwards.
std::string encodeAnsi(const Screen& before, const Screen& after, ColourDepth depth, Pen& pen);
std::string encodeAnsi(const Screen& before, const Screen& after, ColourDepth depth);
// Bytes that draw every cell and the cursor, whatever the terminal showed.
std::string encodeAnsiFull(const Screen& after, ColourDepth depth, Pen& pen);

// The rows down to the last one with something on it, each as a line of its own in its colours,
// written where the cursor stands: the program's last screen as the normal screen keeps it once the
// program has ended. Blanks on black at the end of a row are left out; an empty screen gives nothing.
std::string encodeAnsiLines(const Screen& s, ColourDepth depth);

// The colour depth that COLORTERM announces.
ColourDepth colourDepthFromEnvironment();

}  // namespace pc
