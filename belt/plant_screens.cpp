/*
 * Holds the plant program's dialogue with the user around a run: port choice, menu, guide,
 * parameter entry, the fixed frame and the final counts. The screens keep no state; the chosen
 * port and parameters pass through arguments and results. drawRunFrame must come before startRun,
 * because it clears the screen and would wipe what startRun draws. Its labels have to stay clear
 * of the cells that the run writes to.
 */
#include "belt/plant_screens.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "belt/entry_dialog.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"
#include "pc/text.h"
#include "ports/ports.h"

namespace belt {
namespace {

constexpr int guideWidth = 65;
constexpr int countWidth = 12;

void showTitles() {
  pc::clrScr();
  pc::writeAt(1, 1, "Processtyringsanlæg 1 version 1.3  -  labkit");
  pc::writeAt(18, 4, "P R O C E S S T Y R I N G S   -   A N L Æ G");
}

// Counts bytes, so the text must already be in CP865; longer text is returned unchanged.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Four digits and the terminating null fill the buffer; 0x3F8 gives 03F8.
std::string hex4(std::uint16_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// Only the literals are converted, since the item constants are already screen codes.
std::string countsLine(int belt, std::int64_t small, std::int64_t large, std::int64_t broken) {
  return pc::toCp865("Bånd " + std::to_string(belt) + ":") + pc::formatInt(small, countWidth) + " Pakke " +
         char(item::smallPackage) + pc::formatInt(large, countWidth) + " Pakke " + char(item::largePackage) +
         pc::formatInt(broken, countWidth) + pc::toCp865(" Ødelagte");
}

}  // namespace

PlantPort askPlantPort() {
  pc::clrScr();
  pc::write(pc::toCp865("Indtast nr. på COM-port  1,2,3,4 :"));
  std::uint8_t key = 0;
  while (key < '1' || key > '4') key = pc::readKey();
  PlantPort port;
  port.comNumber = key - '0';
  // A listed base of 0 keeps the default in PlantPort.
  if (std::uint16_t listed = ports::biosComBase(port.comNumber)) port.base = listed;
  return port;
}

void showMenu() {
  showTitles();
  const char* choices[] = {
      "0:   Vejledning.",
      "1:   Initier for Model1 (Fast hast.)",
      "2:   Initier for Model2 (Var hast.)",
      "3:   Initier for Model3 (Var hast+pakkefrekvens)",
      "4:   Initier for Model4 (Fast hast langsom.)",
      "I:   Selvalgt initiering af model.",
      "S:   Start Model.",
      "X:   Afslut.",
  };
  int row = 11;
  // Seventeen blanks put the choices at column 18, and the eight rows end at row 18, just above
  // the cursor.
  for (const char* choice : choices) pc::writeAt(1, row++, std::string(17, ' ') + choice);
  pc::gotoXY(18, 19);
}

std::uint8_t readMenuKey() {
  // Ctrl-C is accepted like X: the menu loop has no case for either and ends the program.
  constexpr std::string_view menuKeys = "01234IiSsXx\x03";
  for (;;) {
    std::uint8_t key = pc::readKey();
    if (key != 0 && menuKeys.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

void showGuide(const PlantPort& port) {
  showTitles();
  const std::string portLine = "   Programmet kan styres over den serielle port COM" + std::to_string(port.comNumber) +
                               " (" + hex4(port.base) + ")";
  const std::string rows[] = {
      "",
      "   Model af transportbånd for pakker med fordeler",
      "",
      portLine,
      "",
      "   Der anvendes følgende styresignaler:",
      "",
      "      CTS:  bånd kører hvis ON og POWER er ON (sættes manuelt)",
      "      DSR:  styrer skifter mellem bånd (0=bånd1 og 1=bånd2)",
      "",
      "   Der gives følgende signaler tilbage for styring:",
      "",
      "      DTR:  1 hvis en pakke er ud for fotocelle",
      "      RTS:  1 hvis en stor pakke er ud for fotocelle",
      "",
      "   Der kan angives følgende komandoer fra tastatur:",
      "",
      "      P:    POWER ON / OFF",
      "      ESC:  Stop program",
      "",
  };
  // Twenty rows from row 5 end at row 24, which leaves the last screen line free.
  int row = 5;
  for (const std::string& text : rows) {
    pc::gotoXY(1, row++);
    pc::write(padded(pc::toCp865(text), guideWidth));
  }
  pc::readKey();
}

void runEntryDialog(ModelParameters& p) {
  showTitles();
  pc::gotoXY(1, 7);
  for (int field = 0; field < dialogFieldCount; ++field) {
    pc::write(dialogPrompt(p, field));
    // The delays may contradict each other until makeConsistent runs after the last field.
    applyDialogAnswer(p, field, pc::readLn());
  }
  makeConsistent(p);
}

void drawRunFrame() {
  showTitles();
  pc::writeAt(1, 10, "Bånd 1");
  pc::writeAt(1, 14, "Bånd 2");
  pc::writeAt(41, 10, "|");
  pc::writeAt(41, 9, "|");
  pc::writeAt(41, 8, "Fotocelle");
  pc::writeAt(40, 14, "|");
  pc::writeAt(40, 15, "|");
  pc::writeAt(40, 16, "Båndskifter");
  pc::writeAt(1, 22, "Tast ESC for at afbryde procesanlæg");
}

// Keys left over from the run are dropped first, so the closing readKey waits for a new one and
// the counts stay visible.
void showRunCounts(const BeltCounts& counts) {
  while (pc::keyPressed()) pc::readKey();
  pc::gotoXY(1, 20);
  // At 68 columns the two count lines cover the power line on row 20 and the Esc hint on row 22.
  pc::write(countsLine(1, counts.small1, counts.large1, counts.broken1));
  pc::writeLn();
  pc::writeLn();
  pc::write(countsLine(2, counts.small2, counts.large2, counts.broken2));
  pc::writeLn();
  pc::readKey();
}

}  // namespace belt
