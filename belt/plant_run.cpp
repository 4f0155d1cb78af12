/*
 * Runs the conveyor one step at a time, with the screen cells as the belts themselves and PlantRun
 * carrying the rest from step to step. A step shifts the cells, puts the item leaving the
 * photocell on the belt the diverter serves, and reports a package at the photocell as a pulse on
 * DTR and RTS. Two polls after the pulse read DSR, the keyboard and the power switch, which set
 * diverter and speed for the next step. startRun has to come first, because stepping relies on the
 * stripes, item state and control byte it sets up.
 */
#include "belt/plant_run.h"

#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"

namespace belt {
namespace {

constexpr int photocellColumn = 41;
constexpr int diverterColumn = 40;
constexpr int belt1Row = 11;
constexpr int feedRow = 12;
constexpr int belt2Row = 13;
constexpr int beltEndColumn = 39;     // where the diverter puts items on belts 1 and 2
constexpr int feedStartColumn = 42;   // the cell next to the photocell
constexpr int feedEntryColumn = 80;
constexpr int powerLineRow = 20;
constexpr std::uint8_t pulseLines = ports::mcr::dtr | ports::mcr::rts;
constexpr std::uint8_t plainText = 0x07;
constexpr std::uint8_t redOnBlack = 0x04;
constexpr std::uint8_t bothColoursInverted = 0x77;
// What a step's own work (moving the belts on the screen, drawing the diverter, the port writes and
// polls) took on the PC, in counted-wait units: at delay 0 a step lasts this long, whatever the
// host, as a PC's step did.
constexpr int stepWorkUnits = 100;

void putChar(int column, int row, std::uint8_t ch) {
  pc::Cell cell = pc::readCell(column, row);
  cell.ch = ch;
  pc::writeCell(column, row, cell);
}

void putText(int column, int row, const std::string& text) {
  for (std::uint8_t ch : text) putChar(column++, row, ch);
}

void setAttr(int column, int row, std::uint8_t attr) {
  pc::Cell cell = pc::readCell(column, row);
  cell.attr = attr;
  pc::writeCell(column, row, cell);
}

// Moves the cells of columns first + 1 .. last one column to the left.
void shiftLeft(int row, int first, int last) { pc::moveCells(first + 1, row, first, row, last - first); }

bool isPackage(std::uint8_t ch) { return ch == item::smallPackage || ch == item::largePackage; }

void drawDiverter(PlantRun& run) {
  std::uint8_t upper = item::blank, middle = item::blank, lower = item::blank;
  switch (run.diverter) {
    case Diverter::ToBelt1: middle = '\\'; break;
    case Diverter::ToBelt2: lower = '/'; break;
    case Diverter::MovingToBelt1:
    case Diverter::MovingToBelt2: middle = '-'; break;
  }
  putChar(diverterColumn, belt1Row, upper);
  putChar(diverterColumn, feedRow, middle);
  putChar(diverterColumn, belt2Row, lower);
}

// Called after the surfaces are swapped, so surfaceA is the character due at column 80. A draw
// restarts the gap even when it gives no package: with minPackageGap 2, one step draws and the
// next two only count down. With packageFrequency 5, a draw of 0 is a small package, 1 a large
// one, and 2 to 4 bare belt.
std::uint8_t nextFeedItem(PlantRun& run) {
  if (run.gapCountdown > 0) {
    --run.gapCountdown;
    return run.surfaceA;
  }
  int r = run.io.random(run.params.packageFrequency);
  run.gapCountdown = run.params.minPackageGap;
  if (r == 0) return item::smallPackage;
  if (r == 1) return item::largePackage;
  return run.surfaceA;
}

void count(std::int64_t& smallCount, std::int64_t& largeCount, std::uint8_t leaving) {
  if (leaving == item::smallPackage) ++smallCount;
  if (leaving == item::largePackage) ++largeCount;
}

// A moving diverter breaks the package it meets and ends its move either way.
std::uint8_t breakIfPackage(std::uint8_t leaving, std::uint8_t surface, std::int64_t& brokenCount) {
  if (!isPackage(leaving)) return surface;
  ++brokenCount;
  return item::broken;
}

// The belt not served gets bare surface at column 39, which keeps its stripes going. A package met
// by a moving diverter counts only as broken, on the belt the diverter was moving to.
void placeLeavingItem(PlantRun& run) {
  std::uint8_t leaving = run.itemLeavingPhotocell;
  std::uint8_t upper = run.surfaceA, lower = run.surfaceA;
  BeltCounts& c = run.counts;
  switch (run.diverter) {
    case Diverter::ToBelt1:
      upper = leaving;
      count(c.small1, c.large1, leaving);
      break;
    case Diverter::ToBelt2:
      lower = leaving;
      count(c.small2, c.large2, leaving);
      break;
    case Diverter::MovingToBelt1:
      upper = breakIfPackage(leaving, run.surfaceA, c.broken1);
      run.diverter = Diverter::ToBelt1;
      break;
    case Diverter::MovingToBelt2:
      lower = breakIfPackage(leaving, run.surfaceA, c.broken2);
      run.diverter = Diverter::ToBelt2;
      break;
  }
  putChar(beltEndColumn, belt1Row, upper);
  putChar(beltEndColumn, belt2Row, lower);
}

void moveBelts(PlantRun& run) {
  std::swap(run.surfaceA, run.surfaceB);
  std::uint8_t newItem = nextFeedItem(run);
  // The old photocell item is saved before the next one replaces it, and column 42 is read before
  // the feed row shifts over it.
  run.itemLeavingPhotocell = run.itemAtPhotocell;
  run.itemAtPhotocell = pc::readCell(feedStartColumn, feedRow).ch;
  // Both belts shift before placeLeavingItem writes column 39; the other way round, the new item
  // would be copied to column 38 in the same step.
  shiftLeft(belt1Row, 1, beltEndColumn);
  shiftLeft(belt2Row, 1, beltEndColumn);
  placeLeavingItem(run);
  shiftLeft(feedRow, feedStartColumn, feedEntryColumn);
  putChar(feedEntryColumn, feedRow, newItem);
  if (run.itemAtPhotocell == item::smallPackage) run.photocellSignal = ports::mcr::dtr;
  if (run.itemAtPhotocell == item::largePackage) run.photocellSignal = ports::mcr::dtr | ports::mcr::rts;
}

// With the belts stopped no item passes to end the move in placeLeavingItem, so it ends here and
// nothing breaks.
void completeMove(Diverter& diverter) {
  if (diverter == Diverter::MovingToBelt1) diverter = Diverter::ToBelt1;
  if (diverter == Diverter::MovingToBelt2) diverter = Diverter::ToBelt2;
}

void writeControl(PlantRun& run, std::uint8_t value) {
  run.controlShadow = value;
  run.io.writeModemControl(value);
}

void pulseOn(PlantRun& run) {
  if (run.photocellSignal == 0) {
    putChar(photocellColumn, feedRow, item::photocellEmpty);
  } else {
    putChar(photocellColumn, feedRow, run.itemAtPhotocell);
    setAttr(photocellColumn, feedRow, run.highlightAttr);
  }
  writeControl(run, static_cast<std::uint8_t>(run.controlShadow | run.photocellSignal));
}

void pulseOff(PlantRun& run) {
  setAttr(photocellColumn, feedRow, run.normalAttr);
  writeControl(run, static_cast<std::uint8_t>(run.controlShadow & ~pulseLines));
  // moveBelts sets the signal only for packages, so without this the next empty cell would repeat
  // the last pulse.
  run.photocellSignal = 0;
}

// Takes at most one key per poll and does not wait for it. lastKey holds it until another key is
// read, which is how Esc reaches the loops in stepPlant and runPlant.
void handleKey(PlantRun& run) {
  if (!pc::keyPressed()) return;
  run.lastKey = pc::readKey();
  if (run.lastKey == ctrlC) pc::exitProgram(0);
  if (run.lastKey == 'P' || run.lastKey == 'p') {
    run.power = !run.power;
    putText(1, powerLineRow, powerLine(run.power));
  }
}

// Steps 1 to 3 of both polls: the status read, a waiting key, and the power switch.
void pollLinesAndKeys(PlantRun& run) {
  // CTS is forced on, so only the power switch decides whether the belts run.
  run.modemStatus = run.io.readModemStatus() | ports::msr::cts;
  // The key is handled before pollPower, so pressing P acts on the belts in the same poll.
  handleKey(run);
  pollPower(run.speed, (run.modemStatus & ports::msr::cts) && run.power, run.params);
}

bool dsrSet(const PlantRun& run) { return run.modemStatus & ports::msr::dsr; }

void drawStripes() {
  for (int column = 2; column <= 38; column += 2) {
    putChar(column, belt1Row, item::stripe);
    putChar(column, belt2Row, item::stripe);
  }
  for (int column = 43; column <= 79; column += 2) putChar(column, feedRow, item::stripe);
}

}  // namespace

std::string powerLine(bool powerOn) {
  return pc::toCp865(powerOn ? "Power=ON  - tast P for at slukke" : "Power=OFF - tast P for at tænde ");
}

void startRun(PlantRun& run) {
  run.normalAttr = pc::readCell(photocellColumn, feedRow).attr;
  // The inversion flips the three colour bits of foreground and background but leaves the
  // intensity and blink bits: 0x1F becomes 0x68.
  run.highlightAttr = run.normalAttr == plainText ? redOnBlack : run.normalAttr ^ bothColoursInverted;
  run.power = false;
  putText(1, powerLineRow, powerLine(run.power));
  writeControl(run, 0);
  run.speed = BeltSpeed{MotionState::Stopped, run.params.defaultDelay};
  drawStripes();
  run.counts = BeltCounts{};
  run.photocellSignal = 0;
  run.diverter = Diverter::ToBelt1;
  drawDiverter(run);
  putChar(photocellColumn, feedRow, item::photocellEmpty);
  run.gapCountdown = 0;
  run.surfaceA = item::blank;
  // The first moving step swaps the two surfaces, so a stripe enters at column 80 as the one at 79
  // moves to 78, and the spacing holds.
  run.surfaceB = item::stripe;
  run.lastKey = ' ';
  run.itemLeavingPhotocell = item::blank;
  run.itemAtPhotocell = item::stripe;
}

// The diverter goes straight to where DSR points, so an answer that is there by this poll breaks
// nothing.
void firstPoll(PlantRun& run) {
  pollLinesAndKeys(run);
  run.diverter = dsrSet(run) ? Diverter::ToBelt2 : Diverter::ToBelt1;
}

// A change of DSR seen only now leaves the diverter moving. If DSR was low at the first poll and
// is high here, the state becomes MovingToBelt2, and a package leaving the photocell in the next
// step breaks and adds to broken2.
void secondPoll(PlantRun& run) {
  pollLinesAndKeys(run);
  if (dsrSet(run) && run.diverter != Diverter::ToBelt2) run.diverter = Diverter::MovingToBelt2;
  if (!dsrSet(run) && run.diverter != Diverter::ToBelt1) run.diverter = Diverter::MovingToBelt1;
}

// The waits add up to 100 units plus three delays, the third taken after changeSpeed: at a steady
// delay of 50 that is 100 + 100 + 50 = 250. The pulse is up during the first two.
void stepPlant(PlantRun& run) {
  drawDiverter(run);
  if (run.speed.state == MotionState::Stopped) {
    completeMove(run.diverter);
  } else {
    moveBelts(run);
  }
  run.io.wait(stepWorkUnits);
  pulseOn(run);
  run.io.wait(run.speed.delay);
  run.io.wait(run.speed.delay);
  pulseOff(run);
  changeSpeed(run.speed, run.params);
  firstPoll(run);
  run.io.wait(run.speed.delay);
  secondPoll(run);
  while (run.speed.state == MotionState::Stopped && run.lastKey != esc) firstPoll(run);
}

void runPlant(PlantRun& run) {
  while (run.lastKey != esc) stepPlant(run);
}

}  // namespace belt
