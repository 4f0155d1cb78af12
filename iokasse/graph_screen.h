#pragma once
// The program's drawing layer over the 640x350 graphics screen: screen-wide texts, eleven
// numbered windows with world coordinates of their own, texts placed around a window, a strip
// chart that scrolls left, and entry fields drawn on the graphics screen.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "iokasse/capture.h"
#include "pc/graphics.h"

namespace iokasse {

// A window covers its left..left + width and top..top + height pixels, both edges included.
struct ScreenWindow {
  std::int16_t left = 0, top = 0;
  std::int16_t width = 0, height = 0;
  std::int16_t penX = 0, penY = 0;
  std::uint8_t stripPosition = 255;
  double xScale = 1, yScale = 1;
  double xOffset = 0, yOffset = 0;
};

constexpr int windowCount = 11;

struct GraphScreen {
  std::int16_t maxX = 0, maxY = 0;
  std::int16_t centreX = 0;
  int background = 0;
  int maxColour = 0;
  pc::Image scrollBuffer;
  std::uint8_t key = ' ';  // a blank until a screen keeps its last key here
  std::array<ScreenWindow, windowCount> windows{};
  int current = 0;
  std::int16_t width = 0, height = 0, halfWidth = 0, halfHeight = 0;
};

GraphScreen& graphScreen();

// Ends the program with exit code 1 when graphics cannot start.
void openGraphScreen(int background);
void closeGraphScreen();
void clearScreen(int background);
void setTextSize(int size);

void textAt(int x, int y, std::string_view text, int colour);
void textLeftOf(int dx, int dy, std::string_view text, int colour);
void textRightOf(int dx, int dy, std::string_view text, int colour);
void textAbove(int dx, int dy, std::string_view text, int colour);
void textBelow(int dx, int dy, std::string_view text, int colour);

void defineWindow(int number, int left, int top, int width, int height, int colour);
void selectWindow(int number);
void setScale(double xMin, double xMax, double yMin, double yMax);
// The pixel of a world point in the current window.
pc::Point worldToPixel(double x, double y);

void lineW(double x1, double y1, double x2, double y2, int colour);
void lineToW(double x, double y, int colour);
void barW(double x1, double y1, double x2, double y2, int colour);
void dotW(double x, double y, double radius, int colour);
void stripChart(int step, double value);
void scrollLeft(int step);
// A polyline through points given in pixels of the current window.
void polylineInWindow(std::span<const TracePoint> points, int colour);

std::string formatReal(double value, int width, int decimals);
std::string bitString(std::uint8_t byte, int spacing);
std::string inputText(int x, int y, std::string_view prompt, int colour);
double inputReal(int x, int y, std::string_view prompt, int colour);

// Writes the first n points of a trace to the first free file of OSC1, OSC2, ... A file the disk
// did not take whole is removed again, so that the next save takes its name.
struct TraceSave {
  std::string name;
  bool saved = false;
};
TraceSave saveTrace(int n, const TracePoint* points);

}  // namespace iokasse
