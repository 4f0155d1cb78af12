#include "pc/terminal/ansi_screen.h"

#include <string_view>

#include "pc/cp865.h"
#include "pc/settings.h"
#include "pc/utf8.h"

namespace pc {
namespace {

// ANSI numbers its colours red first, the PC blue first.
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendColour(std::string& out, int pcColour, bool background, ColourDepth depth) {
  if (depth == ColourDepth::TrueColour) {
    Rgb c = standardColour(pcColour);
    out += background ? "48;2;" : "38;2;";
    out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
    return;
  }
  int base = (pcColour & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
  out += std::to_string(base + ansiColour[pcColour & 7]);
}

void appendSgr(std::string& out, std::uint8_t attr, Pen& pen, ColourDepth depth) {
  if (pen == attr) return;
  const int foreground = attr & 0x0F;
  const int background = attr >> 4;
  const bool setForeground = !pen || (*pen & 0x0F) != foreground;
  const bool setBackground = !pen || (*pen >> 4) != background;
  out += "\x1b[";
  // From an unknown state, bold, underline and the like are cleared too.
  if (!pen) out += "0;";
  if (setForeground) appendColour(out, foreground, false, depth);
  if (setForeground && setBackground) out += ';';
  if (setBackground) appendColour(out, background, true, depth);
  out += 'm';
  pen = attr;
}

// Where the terminal's cursor stands while the bytes are written; unknown at the start of a full
// redraw. After a row's last cell it stands past the edge, where terminals differ about the
// pending wrap, so the next move there is always absolute.
struct TerminalCursor {
  bool known = false;
  int column = 0;
  int row = 0;
};

void moveCursor(std::string& out, TerminalCursor& at, int column, int row) {
  if (at.known && at.row == row && at.column == column) return;
  if (at.known && at.row == row && column > at.column) {
    int distance = column - at.column;
    out += distance == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(distance) + 'C';
  } else if (column == 0 && row == 0) {
    out += "\x1b[H";
  } else {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  }
  at = TerminalCursor{true, column, row};
}

void appendGlyph(std::string& out, std::uint8_t ch) {
  // Code 0 is a blank on the PC; a terminal would not show a NUL at all.
  appendUtf8(out, ch == 0 ? U' ' : cp865ToUnicode(ch));
}

std::string encode(const Screen* before, const Screen& after, ColourDepth depth, Pen& pen) {
  std::string out;
  TerminalCursor at;
  if (before && (before->columns != after.columns || before->rows != after.rows)) before = nullptr;
  if (before && before->cursorVisible) at = TerminalCursor{true, before->cursorColumn, before->cursorRow};
  for (int row = 0; row < after.rows; ++row) {
    for (int column = 0; column < after.columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row) * after.columns + column;
      const Cell& cell = after.cells[index];
      if (before && before->cells[index] == cell) continue;
      moveCursor(out, at, column, row);
      appendSgr(out, cell.attr, pen, depth);
      appendGlyph(out, cell.ch);
      at.column = column + 1;
    }
  }
  if (after.cursorVisible) moveCursor(out, at, after.cursorColumn, after.cursorRow);
  if (!before || before->cursorVisible != after.cursorVisible) out += after.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

bool blankOnBlack(const Cell& cell) { return (cell.ch == ' ' || cell.ch == 0) && (cell.attr >> 4) == 0; }

// How many cells of the row are left once the blanks on black at its end are gone.
int usedColumns(const Screen& s, int row) {
  const Cell* cells = &s.cells[static_cast<std::size_t>(row) * textColumns];
  int used = textColumns;
  while (used > 0 && blankOnBlack(cells[used - 1])) --used;
  return used;
}

}  // namespace

std::string encodeAnsiLines(const Screen& s, ColourDepth depth) {
  int rows = textRows;
  while (rows > 0 && usedColumns(s, rows - 1) == 0) --rows;
  std::string out;
  for (int row = 0; row < rows; ++row) {
    Pen pen;
    for (int column = 0; column < usedColumns(s, row); ++column) {
      const Cell& cell = s.cells[static_cast<std::size_t>(row) * textColumns + column];
      appendSgr(out, cell.attr, pen, depth);
      appendGlyph(out, cell.ch);
    }
    out += pen ? "\x1b[0m\r\n" : "\r\n";
  }
  return out;
}

std::string encodeAnsi(const Screen& before, const Screen& after, ColourDepth depth, Pen& pen) {
  return encode(&before, after, depth, pen);
}

std::string encodeAnsi(const Screen& before, const Screen& after, ColourDepth depth) {
  Pen unknown;
  return encode(&before, after, depth, unknown);
}

std::string encodeAnsiFull(const Screen& after, ColourDepth depth, Pen& pen) { return encode(nullptr, after, depth, pen); }

ColourDepth colourDepthFromEnvironment() {
  const char* env = settings().outsideValue("COLORTERM");
  std::string_view value = env ? env : "";
  return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Sixteen;
}

}  // namespace pc
