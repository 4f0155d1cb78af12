#pragma once
// pinwise's screens: the title, the menu, the port choice and the level display.
#include <cstdint>
#include <optional>

namespace porttools {

void showTitle();
// The menu; gives the chosen key (already echoed).
std::uint8_t showMenu();
// Asks for LPT1..3 and gives its base address; ends the program on Esc or an undefined port.
std::uint16_t choosePort();
// One line level at (column, row): "HIGH" or "low ".
void showLevel(int column, int row, bool high);
// Bits 0..count-1 of value, one a row from (column, firstRow).
void showBits(int column, int firstRow, unsigned value, int count);
void discardKeys();

}  // namespace porttools
