#include "meter/dmmintro_show.h"

#include <array>
#include <string>

#include "meter/dmmbar_screen.h"
#include "meter/dmmintro_logo.h"
#include "meter/dmmintro_texts.h"
#include "meter/poll_key.h"
#include "pc/clock.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"

namespace meter {
namespace {

constexpr int black = 0;
constexpr int blue = 1;
constexpr int greenRedBrown = 0;
constexpr int cyanMagentaWhite = 1;
constexpr int textColour = 3;
constexpr int logoColour = 2;
constexpr int frameColour = 2;

// The name's staircases and columns reach from row 1 to row 21.
constexpr int lastNameRow = 21;
constexpr int closingRepeats = 16;

// The first screen of the scrolling text: how many empty lines follow each of its lines.
constexpr std::array<int, 10> firstScreenGaps{1, 3, 1, 1, 1, 1, 1, 2, 1, 1};
constexpr int lastLineGap = 3;

// The four-colour mode with its 40 x 25 text cells. This screen has no function-key legend to switch off.
constexpr std::size_t screenColumns = 40;
void startGraphics() {
  const pc::GraphResult result = pc::initGraphics(pc::VideoMode::Cga320x200);
  if (result != pc::GraphResult::Ok) {
    pc::writeLn(pc::graphErrorMessage(result));
    pc::exitProgram(1);
  }
  pc::textColor(textColour);
}

void setColours(int background, int palette) {
  pc::setBkColor(background);
  pc::setCgaPalette(palette);
}

void fill(const Box& box, int colour) {
  pc::setFillStyle(pc::FillPattern::Solid, colour);
  pc::bar(box.left, box.top, box.right, box.bottom);
}

void wipe() { fill({0, 0, pc::getMaxX(), pc::getMaxY()}, 0); }

void clearScreen() {
  pc::clearDevice();
  pc::gotoXY(1, 1);
}

// Phases 1 and 2 only look whether a key waits, so that it stays in the buffer for the scroll.
// Looking also lets a headless key script move on at these points.
void pause(int passes, const Pacing& pacing) {
  pc::keyPressed();
  pc::busyWait(passes * pacing.unitsPerPass);
}

// Polls once a pass; true when a key came.
bool pauseForKey(int passes, const Pacing& pacing) {
  for (int pass = 0; pass < passes; ++pass) {
    if (pollKey()) return true;
    pc::busyWait(pacing.unitsPerPass);
  }
  return false;
}

void nameStep(int row, int column, std::string_view name, const Pacing& pacing) {
  writeAt(row, column, name);
  pause(shortPausePasses, pacing);
}

void writeTextLine(std::string_view line, int emptyLines) {
  pc::write(line);
  // A line that fills the row has already taken the cursor to the next one.
  if (pc::whereX() != 1) pc::writeLn();
  for (int n = 0; n < emptyLines; ++n) pc::writeLn();
}

void drawLogo(const LogoFrame& frame) {
  for (const Box& box : frame.bars) fill(box, logoColour);
  for (const Box& box : frame.diagonal) fill(box, logoColour);
}

void drawDottedFrame() {
  constexpr int left = 5, right = 280, top = 3, bottom = 123, pitch = 5, side = 3;
  auto dot = [](int x, int y) { fill({x, y, x + side, y + side}, frameColour); };
  for (int x = left; x <= right; x += pitch) {
    dot(x, top);
    dot(x, bottom);
  }
  for (int y = top + pitch; y <= bottom; y += pitch) {
    dot(left, y);
    dot(right, y);
  }
}

}  // namespace

void moveCompanyName(const Pacing& pacing) {
  startGraphics();
  setColours(blue, cyanMagentaWhite);
  for (int i = 1; i <= lastNameRow; ++i) nameStep(i, i, companyName, pacing);
  wipe();
  for (int i = lastNameRow; i >= 1; --i) nameStep(i, i, companyName, pacing);
  wipe();
  for (int i = 1; i <= 10; ++i) {
    nameStep(1, i, companyName, pacing);
    writeAt(1, i, shortEraser);
  }
  for (int i = 1; i <= lastNameRow; ++i) nameStep(i, 10, wideCompanyName, pacing);
  wipe();
  for (int i = lastNameRow; i >= 1; --i) nameStep(i, 10, companyName, pacing);
  wipe();
  for (int i = 10; i <= 20; ++i) {
    nameStep(1, i, companyName, pacing);
    writeAt(1, i, longEraser);
  }
  for (int i = lastNameRow; i >= 1; --i) nameStep(lastNameRow + 1 - i, i, companyName, pacing);
  wipe();
  for (int i = lastNameRow; i >= 1; --i) nameStep(i, lastNameRow + 1 - i, companyName, pacing);
  wipe();
}

void growLogo(const Pacing& pacing) {
  startGraphics();
  for (int frame = 1; frame <= logoFrameCount; ++frame) {
    setColours(black, greenRedBrown);
    fill({0, 0, 300, 200}, 0);
    drawLogo(logoFrame(frame));
    pause(longPausePasses, pacing);
  }
}

bool scrollMakerText(const Pacing& pacing) {
  setColours(blue, cyanMagentaWhite);
  clearScreen();
  std::size_t line = 0;
  for (int gap : firstScreenGaps) writeTextLine(makerText[line++], gap);
  if (pauseForKey(longPausePasses, pacing)) return true;
  while (line + 1 < makerText.size()) {
    writeTextLine(makerText[line++], 1);
    if (pauseForKey(longPausePasses, pacing)) return true;
  }
  writeTextLine(makerText[line], lastLineGap);
  return pauseForKey(lastPausePasses, pacing);
}

void drawClosingScreen() {
  startGraphics();
  drawDottedFrame();
  setColours(blue, greenRedBrown);
  for (int n = 0; n < closingRepeats; ++n) {
    writeAt(5, 7, companyName);
    writeAt(9, 11, communicationTitle);
    writeAt(13, 19, demonstrationTitle);
    writeAt(21, 9, pleaseWaitEraser);
    writeAt(21, 9, pleaseWait);
    writeAt(23, 2, loadingMenu);
  }
}

pc::StartFailure runIntro() {
  const Pacing pacing;
  moveCompanyName(pacing);
  growLogo(pacing);
  scrollMakerText(pacing);
  drawClosingScreen();
  pc::StartFailure failure = pc::startInPlace(std::string(menuProgram), {});
  std::vector<std::string> lines = linesAtBlanks(failure.message, screenColumns);
  for (const std::string& line : lines) {
    if (pc::whereX() != 1) pc::writeLn();
    pc::write(line);
  }
  return failure;
}

}  // namespace meter
