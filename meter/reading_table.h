#pragma once
// The table of the last five readings on the right of dmmbar's main screen.
#include <array>
#include <string>

namespace meter {

struct ReadingEntry {
  long number = 0;
  std::string readingTime;  // "hh:mm:ss"
  std::string valueText;    // sign and value, "-1.2345" or " OFL"
  std::string unitText;
};

constexpr int readingTableSize = 5;

struct ReadingTable {
  std::array<ReadingEntry, readingTableSize> entries;  // entry k is entries[k - 1]
};

// Which entries to write again after a reading, and whether their cells are blanked first.
struct TableUpdate {
  int firstEntry = 1;
  int lastEntry = 1;
  bool scrolled = false;
};

// The first five readings fill the rows in turn; from the sixth on the table scrolls up one row.
TableUpdate updateReadingTable(ReadingTable& table, const ReadingEntry& reading);

// Screen row of entry k (1 to 5).
constexpr int readingTableRow(int entry) { return 12 + 2 * entry; }

// The number cell: right-aligned in four columns; beyond five digits only the last five, so
// that the number never runs into the divider of the time column.
std::string tableNumberText(long number);
// The value cell: value text, a space and the unit, in the twelve columns up to the table's frame.
constexpr int tableValueColumns = 12;
std::string tableValueText(const ReadingEntry& entry);

}  // namespace meter
