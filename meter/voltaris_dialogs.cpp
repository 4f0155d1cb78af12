#include "meter/voltaris_dialogs.h"

#include <array>
#include <cctype>
#include <string_view>

#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"
#include "ports/ports.h"

namespace meter {
namespace {

constexpr int comPortCount = 4;

// The width is counted in screen cells: a Danish letter takes two bytes of UTF-8 but one cell.
std::string rightAligned(std::string_view utf8, std::size_t width) {
  std::string field(utf8);
  std::size_t cells = pc::toCp865(utf8).size();
  if (cells < width) field.insert(0, width - cells, ' ');
  return field;
}

// Takes the row first, while gotoXY takes the column first.
void writeAt(int row, int column, std::string_view utf8) {
  pc::gotoXY(column, row);
  pc::write(pc::toCp865(utf8));
}

// Reads keys until one is accepted, which is echoed at the cursor after the prompt (each dialog
// writes its prompt last); others ring the bell.
template <typename Accept>
std::uint8_t readChoice(Accept accept) {
  for (;;) {
    std::uint8_t key = pc::readKey();
    bool extended = key == 0;
    // An extended key arrives as 0 and then a second code, which is read away here, or the next
    // pass would take it for a typed key.
    if (extended) pc::readKey();
    if (isEndKey(key)) pc::exitProgram(0);
    if (!extended && accept(key)) {
      pc::writeLn(std::string(1, static_cast<char>(key)));
      return key;
    }
    pc::write("\a");
  }
}

bool isZeroOrOne(std::uint8_t key) { return key == '0' || key == '1'; }

}  // namespace

bool isEndKey(std::uint8_t key) { return key == pc::ascii::Esc || key == pc::ascii::ctrl('C'); }

// A small b becomes B and gives 10 + 1 = 11. Ranges start at 1, which leaves 0 free to mean no
// range.
int rangeOfKey(std::uint8_t key) {
  int upper = std::toupper(key);
  if (upper >= '1' && upper <= '9') return upper - '0';
  if (upper >= 'A' && upper <= 'C') return 10 + upper - 'A';
  return 0;
}

void drawTitle() {
  pc::clrScr();
  writeAt(2, 1, rightAligned("VOLTARIS 1.0", 13) + rightAligned("Multimeter til undervisning", 32) +
                    rightAligned("Skolelaboratoriets måleteknik", 35));
  writeAt(4, 1, rightAligned("SIMULERING AF MULTIMETER", 50) + std::string(30, ' '));
}

// On this PC both ways reach the same screen memory, so the answer changes nothing that shows.
void chooseOutput() {
  drawTitle();
  writeAt(10, 25, "  0:   anvend bios       ");
  writeAt(11, 25, "  1:   direkte til skærn ");
  writeAt(8, 25, "Skal der anvendes direct-video: ");
  readChoice(isZeroOrOne);
}

std::string presentPortList() {
  std::string list;
  for (int n = 1; n <= comPortCount; ++n) {
    if (ports::biosComBase(n) == 0) continue;
    if (!list.empty()) list += ',';
    list += static_cast<char>('0' + n);
  }
  return list;
}

int choosePort() {
  drawTitle();
  std::string list = presentPortList();
  writeAt(10, 10, "Vælg hvilke COM-port der skal anvendes (" + list + "): ");
  // The digit test keeps out the comma, which is also in the list. With no port present the list
  // is empty and only an end key leaves the dialog.
  std::uint8_t key =
      readChoice([&](std::uint8_t k) { return k >= '1' && k <= '4' && list.find(static_cast<char>(k)) != std::string::npos; });
  return key - '0';
}

void chooseRange(Voltaris& v) {
  // Entry i belongs to range i + 1, as rangeOfKey numbers them: A stands at index 9 and gives
  // range 10.
  static constexpr std::array<std::string_view, rangeCount> lines = {
      "  1:  DC   mA ", "  2:  DC    A ", "  3:  DC   mV ", "  4:  DC    V ", "  5:  AC   mV ", "  6:  AC    V ",
      "  7:      ohm ", "  8:     Mohm ", "  9:      kHz ", "  A:       pF ", "  B:       nF ", "  C:       uF ",
  };
  drawTitle();
  for (int i = 0; i < rangeCount; ++i) writeAt(8 + i, 32, lines[i]);
  writeAt(21, 32, "Sæt måleområde: ");
  std::uint8_t key = readChoice([](std::uint8_t k) { return rangeOfKey(k) != 0; });
  v.rangeTemplate = frameTemplate(rangeOfKey(key));
}

bool chooseContinuousMode() {
  drawTitle();
  writeAt(10, 20, "  0:  COMM OFF ");
  writeAt(11, 20, "  1:  COMM ON  ");
  writeAt(8, 20, "Vælg om COMM skal være OFF eller ON ");
  return readChoice(isZeroOrOne) == '1';
}

}  // namespace meter
