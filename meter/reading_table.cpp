/*
 * Keeps the latest readings in a fixed table and formats its cells.
 */
#include "meter/reading_table.h"

#include <algorithm>
#include <cstdio>

namespace meter {

TableUpdate updateReadingTable(ReadingTable& table, const ReadingEntry& reading) {
  if (reading.number >= 1 && reading.number <= readingTableSize) {
    int entry = static_cast<int>(reading.number);
    table.entries[entry - 1] = reading;
    return {entry, entry, false};
  }
  // The oldest entry rotates to the end and is overwritten there: 1 2 3 4 5 becomes 2 3 4 5 6.
  std::rotate(table.entries.begin(), table.entries.begin() + 1, table.entries.end());
  table.entries.back() = reading;
  return {1, readingTableSize, true};
}

std::string tableNumberText(long number) {
  constexpr long widest = 100000;
  char text[24];
  if (number >= widest) {
    // Zero padding keeps the cell five wide: 100007 gives "00007".
    std::snprintf(text, sizeof text, "%05ld", number % widest);
  } else {
    std::snprintf(text, sizeof text, "%4ld", number);
  }
  return text;
}

std::string tableValueText(const ReadingEntry& entry) { return entry.valueText + " " + entry.unitText; }

}  // namespace meter
