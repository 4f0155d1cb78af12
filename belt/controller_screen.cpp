/*
 * Draws the controller's text screen and runs its main loop, which polls the keyboard and rewrites
 * the counts on every pass. The interrupt routine fills the counts in the background; the loop
 * reads them from the shared Controller and hands the chosen sorting mode back through it. The arm
 * keys bypass that state and write to COM1 directly.
 */
#include "belt/controller_screen.h"

#include <cstdint>
#include <string_view>

#include "belt/controller.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/program.h"
#include "pc/text.h"
#include "ports/ports.h"

namespace belt {
namespace {

constexpr int idleLimit = 30000;

void showCounts(std::uint16_t small, std::uint16_t large, int idle) {
  pc::gotoXY(1, 6);
  // The fixed widths let a count that falls from 10000 to 0 overwrite its old digits.
  pc::write(" " + pc::formatInt(small, 8) + pc::toCp865(" Små pakker    ") + pc::formatInt(large, 8) + " Store pakker");
  // The idle count only shows that the loop runs; it may count slower while the loop sleeps.
  pc::drawQuietly([idle] {
    pc::gotoXY(60, 1);
    pc::write("Tomgang:" + pc::formatInt(idle, 7));
  });
}

void setSortingMode(std::uint8_t key, std::string_view modeLine) {
  controller().sortingMode.store(key);
  pc::writeAt(1, 5, modeLine);
  // Removes the tail of the longer automatic text when the manual one replaces it.
  pc::clrEol();
}

// Returns false on Esc.
bool handleKey(std::uint8_t key) {
  switch (key) {
    case 'A': case 'a': setSortingMode(key, "Automatisk sortering"); break;
    case 'M': case 'm': setSortingMode(key, "Manuel sortering"); break;
    // Works in either mode; in automatic sorting the next answered package sets the arm anew.
    case 'O': case 'o': ports::writePort(com1::modemControl, arm::up); break;
    case 'N': case 'n': ports::writePort(com1::modemControl, arm::down); break;
    case 27: return false;
    default: break;
  }
  return true;
}

}  // namespace

void drawControllerScreen() {
  pc::clrScr();
  pc::writeAt(1, 1, "Denne process kører til der tastes ESC");
  pc::writeLn();
  pc::writeAt(1, 4, "Styring af transportanlæg");
  pc::writeAt(1, 12, "MENU");
  pc::writeAt(1, 14, "A: Automatisk sortering");
  pc::writeAt(1, 15, "M: Manuel sortering");
  pc::writeAt(1, 16, "O: Båndarm op");
  pc::writeAt(1, 17, "N: Båndarm ned");
}

void runControllerLoop() {
  int idle = 0;
  for (;;) {
    idle = idle >= idleLimit ? 0 : idle + 1;
    // The pair shown comes from one moment: the interrupt routine cannot run between the reads.
    ports::disableInterrupts();
    std::uint16_t small = controller().smallCount.load();
    std::uint16_t large = controller().largeCount.load();
    ports::enableInterrupts();
    showCounts(small, large, idle);
    // readKey runs only when a key is waiting, so the counts keep updating.
    if (pc::keyPressed() && !handleKey(pc::readKey())) break;
  }
  pc::gotoXY(1, 24);
}

}  // namespace belt
