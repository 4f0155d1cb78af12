/*
 * Shows a byte as eight bits on a text page while moving it through the 8255. Both screens begin
 * with drawPage, which also programs the chip's ports as outputs. They then repeat in half-second
 * steps until a key is waiting.
 */
#include "iokasse/digital_io_screens.h"

#include <cstdint>
#include <string_view>

#include "iokasse/box_driver.h"
#include "iokasse/graph_screen.h"
#include "iokasse/readout_text.h"
#include "iokasse/screen_page.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace iokasse {
namespace {

constexpr std::uint8_t allOutputs = 0x80, allInputs = 0x9B;
constexpr int bitLineY = 180;

void drawPage(std::string_view title) {
  clearScreen(pageColour);
  setTextSize(2);
  titleAt(30, "PC-IOKASSE");
  titleAt(70, title);
  setTextSize(1);
  footer("Esc: Afslut");
  setTextSize(2);
  writePpi(ppiReg::control, allOutputs);
  titleAt(120, "     Kanal:    ");
  titleAt(150, "7 6 5 4 3 2 1 0");
}

void drawBits(std::uint8_t byte) { redrawCentred(bitLineY, 15, bitString(byte, 1)); }

void showAndWrite(std::uint8_t pattern) {
  drawBits(pattern);
  writePpi(ppiReg::portC, pattern);
  writePpi(ppiReg::portB, pattern);
  pc::delay(500);
}

}  // namespace

void runIoRead() {
  drawPage("I/O-READ");
  // drawPage has just made the ports outputs, so they must be turned to inputs before port C is
  // read.
  writePpi(ppiReg::control, allInputs);
  while (!pc::keyPressed()) {
    drawBits(readPpi(ppiReg::portC));
    pc::delay(500);
  }
}

void runIoWrite() {
  drawPage("I/O-WRITE");
  // The key is tested only after both patterns, so leaving can take about a second.
  do {
    // 0x55 and 0xAA are complements, so each line changes at every step.
    showAndWrite(0x55);
    showAndWrite(0xAA);
  } while (!pc::keyPressed());
}

}  // namespace iokasse
