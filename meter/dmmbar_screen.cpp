/*
 * Paints fixed text at fixed places: the frames are drawn once and later calls overwrite only
 * their fields, so the columns that callers use must match the drawn rows. Most text goes through
 * writeAt, which leaves the cursor behind it, where prompts can continue. Frames are kept as UTF-8
 * and turned into code page 865 when drawn. Reverse video is switched on for a single text and off
 * again, because plain writes take the attribute in force.
 */
#include "meter/dmmbar_screen.h"

#include <array>
#include <string>

#include "pc/cp865.h"
#include "pc/sound.h"
#include "pc/text.h"

namespace meter {
namespace {

constexpr std::uint8_t normalVideo = 0x07;
constexpr std::uint8_t reverseVideo = 0x70;

// Rows 3 to 23, with the menu area left blank for the menu and the dialogs.
constexpr std::array<std::string_view, 21> mainScreenRows = {
    "    ╔══════════════════════════════════════════════════════════════════════╗",
    "    ║       DALTO MANUALRANGE  BAR GRAPH DMM RS-232C DEMONSTRATION         ║",
    "    ╠══════════════════════════════════════╦══════════════════════╤════════╣",
    "    ║  Function       ; DC VOLTAGE         ║  Comparison ; OFF    │        ║",
    "    ║  Interval       ; 5 sec              ╟───────────────┬──────┴────────╢",
    "    ║  Printer On/Off ; OFF                ║  Low Limit    │  High Limit   ║",
    "    ║  File Open/Close; CLOSE              ╟───────────────┼───────────────╢",
    "    ║     File Name   ;                    ║               │               ║",
    "    ║      Time Rec.  ; NO          Port   ╠═════╤═════════╧══╤════════════╣",
    "    ║  Beep    On/Off ; ON          Com 1  ║  NO │   TIME     │   VALUE    ║",
    "    ╟──────────────────────────────────────╫─────┼────────────┼────────────╢",
    "    ║   VALUE                              ║     │            │            ║",
    "    ║                                      ╟─────┼────────────┼────────────╢",
    "    ║                                      ║     │            │            ║",
    "    ╟──────────────────────────────────────╫─────┼────────────┼────────────╢",
    "    ║                                      ║     │            │            ║",
    "    ║                                      ╟─────┼────────────┼────────────╢",
    "    ║                                      ║     │            │            ║",
    "    ║                                      ╟─────┼────────────┼────────────╢",
    "    ║                                      ║     │            │            ║",
    "    ╚══════════════════════════════════════╩═════╧════════════╧════════════╝",
};

// The maker's name in block letters, five rows from column 19 inside the title box.
constexpr std::array<std::string_view, 5> bannerRows = {
    "█████   ████   ██      ██████   ████ ",
    "██  ██ ██  ██  ██        ██    ██  ██",
    "██  ██ ██████  ██        ██    ██  ██",
    "██  ██ ██  ██  ██        ██    ██  ██",
    "█████  ██  ██  ██████    ██     ████ ",
};

// Takes a string because a line-drawing character is three bytes in UTF-8 and would not fit a
// single char. A count of 0 or less gives an empty text.
std::string repeated(std::string_view utf8, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += utf8;
  return text;
}

void drawTitleBox() {
  // Corner at 16, 42 dashes on columns 17 to 58, corner at 59; the side lines below stand under
  // the corners.
  writeAt(6, 16, pc::toCp865("┌" + repeated("─", 42) + "┐"));
  for (int row = 7; row <= 11; ++row) {
    writeAt(row, 16, pc::toCp865("│"));
    writeAt(row, 59, pc::toCp865("│"));
  }
  writeAt(12, 16, pc::toCp865("└" + repeated("─", 42) + "┘"));
}

}  // namespace

void writeAt(int row, int column, std::string_view text) {
  pc::gotoXY(column, row);
  pc::write(text);
}

void writeReverseAt(int row, int column, std::string_view text) {
  pc::setTextAttr(reverseVideo);
  writeAt(row, column, text);
  // Sets normal video rather than the attribute found on entry, so a caller that had chosen
  // another one must set it again.
  pc::setTextAttr(normalVideo);
}

void writeField(int row, int column, int width, std::string_view text) {
  // Without the blanks a shorter text would leave the end of the old one: ON written over OFF
  // would read ONF.
  writeAt(row, column, std::string(width, ' '));
  writeAt(row, column, text.substr(0, static_cast<std::size_t>(width)));
}

void writeMenuEntry(std::string_view key, std::string_view text) {
  pc::setTextAttr(reverseVideo);
  pc::write(key);
  pc::setTextAttr(normalVideo);
  pc::write(text);
}

void drawTitleScreen() {
  pc::textMode();
  pc::setTextAttr(normalVideo);
  drawTitleBox();
  for (int i = 0; i < 5; ++i) writeAt(7 + i, 19, pc::toCp865(bannerRows[i]));
  writeReverseAt(14, 24, " MANUALRANGE BAR GRAPH DMM ");
  writeReverseAt(15, 24, "          RS-232C          ");
  writeReverseAt(16, 24, "       DEMONSTRATION       ");
  writeAt(19, 24, "  DALTO measuring equipment ");
  writeAt(20, 24, "   for the school laboratory");
  writeAt(21, 24, "          Ver 1.30          ");
}

void drawMainScreen() {
  pc::clrScr();
  // The rows already show the values DemoSettings starts with, such as 5 sec and CLOSE, so a
  // changed default needs the same change in the drawing. Conversion comes before the write
  // because each frame character must be one byte for one column.
  for (int i = 0; i < static_cast<int>(mainScreenRows.size()); ++i) writeAt(3 + i, 1, pc::toCp865(mainScreenRows[i]));
  writeReverseAt(12, 36, " Com 1 ");
}

void beep() { pc::beep(800, 250); }

void clearMenuArea() {
  // 37 blanks from column 7 end at 43 and spare the divider at 44. They take the attribute in
  // force, so normal video must be set.
  for (int row = 18; row <= 22; ++row) writeAt(row, 7, std::string(37, ' '));
}

void showMainMenu() {
  clearMenuArea();
  writeReverseAt(18, 7, " Desired activity ?                 ");
  struct Entry {
    const char* key;
    const char* text;
  };
  // Key and text fill 12 columns in the first two entries of a row, so the entries start at 9, 21
  // and 33, and the last ends at 41. The letters must match the cases in runMainMenu.
  constexpr Entry entries[3][3] = {
      {{"F", "=Function  "}, {"I", "=Interval  "}, {"P", "=Printer"}},
      {{"L", "=File      "}, {"B", "=Beep      "}, {"C", "=Compare"}},
      {{"R", "=Run       "}, {"O", "=Port      "}, {"Q", "=Quit   "}},
  };
  for (int row = 0; row < 3; ++row) {
    pc::gotoXY(9, 19 + row);
    for (const Entry& e : entries[row]) writeMenuEntry(e.key, e.text);
  }
}

}  // namespace meter
