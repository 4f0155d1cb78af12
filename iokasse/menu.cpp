#include "iokasse/menu.h"

#include <string>

#include "iokasse/box_driver.h"
#include "iokasse/graph_screen.h"
#include "iokasse/measuring_screens.h"
#include "iokasse/oscilloscope.h"
#include "iokasse/screen_page.h"
#include "iokasse/upper_key.h"
#include "pc/keyboard.h"

namespace iokasse {
namespace {

constexpr const char* menuLines[] = {
    "1 ......... Read I/O        ", "2 ......... Write I/O       ", "3 ......... Bar-Read A/D    ",
    "4 ......... Scroll-Read A/D ", "5 ......... Oscilloscope    ", "6 ......... Frekvenstæller  ",
    "7 ......... Periodemåling   ", "S ......... Sinus           ", "E ......... Ekko            ",
    "G ......... Graf            ", "T ......... Temperatur-bar  ", "Q ......... QUIT            ",
};

std::string boxLine() {
  const BoxDriver& d = boxDriver();
  if (!d.installed) return "Iokasse not installed !";
  return "Iokasse uses LPT" + std::to_string(d.portNumber) + " and IRQ" + std::to_string(d.irq);
}

void drawMenu() {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(30, "PC-IOKASSE");
  setTextSize(1);
  titleAt(60, boxLine());
  if (boxDriver().errors & boxError::irqNotFound) titleAt(70, "Interrupt is not working !");
  int y = 110;
  for (const char* line : menuLines) {
    titleAt(y, line);
    y += 10;
  }
}

// An extended key arrives as 0 and its scan code; it is taken whole and chooses nothing, so that
// PgDn's scan code (81, "Q") does not end the program.
char readWholeKey() {
  char key = static_cast<char>(pc::readKey());
  if (key == 0) pc::readKey();
  return key;
}

void startScreen(char key) {
  if (key == '5') return runOscilloscope();
  runMeasuringScreen(key);
}

}  // namespace

void runMenu() {
  char last = 0;
  do {
    drawMenu();
    last = upperKey(static_cast<std::uint8_t>(readWholeKey()));
    startScreen(last);
    // A key that ended the screen counts as it is: Q ends the program, q does not.
    if (pc::keyPressed()) last = readWholeKey();
  } while (last != 'Q');
}

}  // namespace iokasse
