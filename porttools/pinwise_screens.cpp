/*
 * Menu and port prompt turn single keys into a choice, and small HIGH/low fields show port bits
 * while a test runs. The prompts start from a cleared title screen; the fields are drawn in place
 * and leave the current text colours as they were.
 */
#include "porttools/pinwise_screens.h"

#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"
#include "ports/ports.h"

namespace porttools {
namespace {

constexpr int screenBackground = 1;
constexpr int screenText = 14;

}  // namespace

void showTitle() {
  pc::textBackground(screenBackground);
  pc::textColor(screenText);
  pc::clrScr();
  pc::writeLn("PINWISE version 1.1   test af parallelport og link-kabel");
  pc::writeLn();
  pc::writeLn();
  pc::writeLn();
}

std::uint8_t showMenu() {
  showTitle();
  pc::writeAt(1, 6, "         Aftestning af parallel-link-kabel");
  pc::writeAt(1, 10, "         T   Test kabel/port - startes på begge maskiner");
  pc::writeAt(1, 11, "         S   Send    8-bit  med DATA-bit4/BUSY-bit som clock");
  pc::writeAt(1, 12, "         R   Receive 8-bit  med DATA-bit4/BUSY-bit som clock");
  pc::writeAt(1, 14, "         P   Test signaler fra/til port - til test af hardeware");
  pc::writeAt(1, 16, "         Q   Afslut program");
  pc::writeAt(1, 18, "         Indtast ønskede funktion: ");
  std::uint8_t key = pc::readKey();
  if (key == 0) {
    pc::readKey();  // an extended key is no choice
  } else {
    pc::write(std::string(1, static_cast<char>(key)));
  }
  pc::writeLn();
  // The key goes back as typed, in either case, and as 0 for an extended key.
  return key;
}

std::uint16_t choosePort() {
  showTitle();
  pc::writeLn();
  pc::writeLn();
  pc::writeLn();
  pc::write("            Indtast LPT-port   1/2/3: ");
  for (;;) {
    std::uint8_t key = pc::readKey();
    if (key == 0) {
      pc::readKey();
      continue;
    }
    if (key == pc::ascii::Esc) pc::exitProgram(0);
    // Other keys are passed over in silence. Esc and a base of 0 go to exitProgram(), since the
    // callers do not check for a missing port.
    if (key < '1' || key > '3') continue;
    std::uint16_t base = ports::biosLptBase(key - '0');
    if (base == 0) {
      pc::writeLn("Port ikke defineret i BIOS-dataareal ");
      pc::exitProgram(0);
    }
    return base;
  }
}

void showLevel(int column, int row, bool high) {
  std::uint8_t saved = pc::textAttr();
  pc::gotoXY(column, row);
  if (high) {
    pc::textBackground(7);
    pc::textColor(1);
    pc::write("HIGH");
  } else {
    pc::textBackground(screenBackground);
    pc::textColor(screenText);
    // The trailing space wipes the last letter of an earlier HIGH.
    pc::write("low ");
  }
  pc::setTextAttr(saved);
}

void showBits(int column, int firstRow, unsigned value, int count) {
  // Bit 0 is on the top row: value 5 with count 4 shows HIGH, low, HIGH, low.
  for (int bit = 0; bit < count; ++bit) showLevel(column, firstRow + bit, (value >> bit) & 1u);
}

// Without this the key that stopped a test would be read as the next menu choice.
void discardKeys() {
  while (pc::keyPressed()) pc::readKey();
}

}  // namespace porttools
