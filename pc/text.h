#pragma once
// Text console operations on the video adapter, as a DOS program has them: a window, a cursor,
// colours, writing with line ends and scrolling, line input, and direct cell access.
// Positions count from 1. Strings are code page 865 bytes (see pc/cp865.h to convert UTF-8 texts).
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/video.h"

namespace pc {

// The window that writes, clears and scrolls stay inside; columns and rows of the whole screen.
void window(int left, int top, int right, int bottom);
void gotoXY(int column, int row);  // inside the window
int whereX();
int whereY();
void clrScr();  // the window, in the current background
void clrEol();

void textColor(int colour);  // 0..15; +128 blinks
void textBackground(int colour);
void setTextAttr(std::uint8_t attr);
std::uint8_t textAttr();
void cursorOn();
void cursorOff();

// Writes at the cursor; CR, LF, BS and BEL act as on the PC console (BEL rings the bell).
void write(std::string_view text);
void writeLn(std::string_view text = {});
// Writes a program text given in UTF-8 (converted to code page 865) at (column, row) of the window.
void writeAt(int column, int row, std::string_view utf8);
// Reads a line with echo; Backspace erases, Enter ends (the line end is echoed, not returned).
std::string readLn(std::size_t maxLength = 127);

// Direct screen cells, whole-screen positions from 1.
Cell readCell(int column, int row);
void writeCell(int column, int row, Cell cell);
// Moves count cells (in reading order, overlapping allowed) from one position to another.
void moveCells(int fromColumn, int fromRow, int toColumn, int toRow, int count);

// Back to the 80x25 text mode with a cleared screen and the whole-screen window.
void textMode();

}  // namespace pc
