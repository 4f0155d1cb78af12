#pragma once
// A painter for the graphics modes of the video adapter, in the manner of the DOS graphics
// libraries the programs were written for: a current colour, view port, position, line style,
// fill style and text style, and one verb per primitive. Everything draws into pc::video().pixels.
//
// Coordinates are pixels from 0 at the top left. Drawing calls take coordinates relative to the
// current view port; with clipping on, nothing is drawn outside it, and nothing is ever drawn
// outside the screen. Every drawing call bumps video().changes.
//
// The painter follows the adapter: after a mode switch made elsewhere (pc::setVideoMode) its
// settings go back to their defaults for the new mode, so a program may also draw into a mode it
// set itself. In the text mode drawing calls do nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/video.h"

namespace pc {

// ---- Start and stop -------------------------------------------------------------------------

// The error codes keep the numbers the programs' libraries used.
enum class GraphResult : int {
  Ok = 0,
  NoInitGraph = -1,
  NotDetected = -2,
  FontNotFound = -8,
  InvalidMode = -10,
};

// Ok when a graphics adapter is present. The environment variable LABKIT_GRAPHICS=none makes it
// absent, so that a program's way out when graphics cannot start can be seen and tested.
GraphResult detectGraphics();

// Detects the adapter, loads the fonts the mode needs and switches to the mode with all settings
// at their defaults: whole screen as view port with clipping, colour = max colour, background 0,
// solid thin lines, solid fill in max colour, text magnification 1, left/top justification,
// position (0, 0). On an error the adapter stays as it was. The code is also kept for graphResult().
GraphResult initGraphics(VideoMode mode);
// Back to the 80x25 text mode.
void closeGraphics();
// The code of the last failed start (or Ok), and reset to Ok, as graphResult does on DOS.
GraphResult graphResult();
std::string graphErrorMessage(GraphResult code);

int getMaxX();
int getMaxY();
int getMaxColor();  // 15, or 3 in the four-colour mode

// ---- View port and clearing -----------------------------------------------------------------

struct ViewPort {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool clip = true;
};

// Absolute screen corners (inclusive). Moves the current position to (0, 0) of the new view port.
void setViewPort(int left, int top, int right, int bottom, bool clip);
ViewPort getViewSettings();
// Fills the view port with the background colour, drops the drawn texts that start inside it and
// moves the current position to (0, 0).
void clearViewPort();
// Fills the whole screen with the background colour, empties video().drawnTexts and moves the
// current position to (0, 0). The view port stays.
void clearDevice();

// ---- Colours --------------------------------------------------------------------------------

// Colours are colour indices, cut to the mode's max colour.
void setColor(int colour);
int getColor();
// In the 16-colour modes the background is the index that clearing fills with. In the four-colour
// mode index 0 is always the background and this sets the colour it shows (0..15).
void setBkColor(int colour);
int getBkColor();
// Four-colour mode: palette 0 (green, red, brown) or 1 (cyan, magenta, white) for indices 1..3.
void setCgaPalette(int palette);

// ---- Pixels and lines -----------------------------------------------------------------------

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

void putPixel(int x, int y, int colour);
// The colour index at a view-port position; 0 outside the screen.
int getPixel(int x, int y);

void moveTo(int x, int y);
void moveRel(int dx, int dy);
int getX();
int getY();

enum class LineStyle : std::uint8_t { Solid, Dotted, Center, Dashed, UserBit };
constexpr int normalWidth = 1;
constexpr int thickWidth = 3;

// The 16-bit pattern of a style: bit 15 is the first pixel of a line, and the pattern advances by
// one bit per pixel along the line's longer axis, starting afresh with each line.
std::uint16_t linePattern(LineStyle style, std::uint16_t userPattern);
// thickness is normalWidth or thickWidth; a thick line is three pixels wide across its longer axis.
void setLineStyle(LineStyle style, std::uint16_t userPattern, int thickness);
struct LineSettings {
  LineStyle style = LineStyle::Solid;
  std::uint16_t pattern = 0xFFFF;
  int thickness = normalWidth;
};
LineSettings getLineSettings();

// Lines include both end points and use the current colour, line style and thickness.
void line(int x1, int y1, int x2, int y2);
void lineTo(int x, int y);  // from the current position, which moves to (x, y)
void lineRel(int dx, int dy);
void rectangle(int left, int top, int right, int bottom);
// Lines joining consecutive points; a closed outline repeats its first point at the end.
void drawPoly(std::span<const Point> points);

// ---- Filled shapes, circles -----------------------------------------------------------------

enum class FillPattern : std::uint8_t { Empty, Solid };
// Empty fill paints with the background colour.
void setFillStyle(FillPattern pattern, int colour);
struct FillSettings {
  FillPattern pattern = FillPattern::Solid;
  int colour = 15;
};
FillSettings getFillSettings();

// Fills the rectangle between two corners given in any order, both included; no outline.
void bar(int left, int top, int right, int bottom);

// Circles are corrected by the aspect ratio: the vertical radius is radius * xAspect / yAspect,
// so that they look round on a 4:3 monitor (640x480 1:1, 640x350 7750:10000, 320x200 8333:10000).
struct AspectRatio {
  int xAspect = 10000;
  int yAspect = 10000;
};
AspectRatio getAspectRatio();
void setAspectRatio(int xAspect, int yAspect);

// Angles in degrees, counter-clockwise from three o'clock; an end below the start is taken one
// turn later, and a sweep of 360 or more is the whole circle. Outlines use the current colour and
// thickness (the line style does not apply to curves).
void circle(int x, int y, int radius);
void arc(int x, int y, int startAngle, int endAngle, int radius);
// Fills the slice with the fill style and outlines it (arc and, below a whole turn, both radii).
void pieSlice(int x, int y, int startAngle, int endAngle, int radius);

// ---- Image save and restore -----------------------------------------------------------------

// A rectangle of colour indices, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

enum class PutMode : std::uint8_t { Copy, Xor, Or, And, Not };

// Bytes that getImage keeps for the rectangle (a buffer of this size holds its picture).
std::size_t imageSize(int left, int top, int right, int bottom);
// The picture between two view-port corners (both included); pixels off the screen read 0.
void getImage(int left, int top, int right, int bottom, Image& image);
// Puts a picture with its top left at a view-port position, combined with what is there;
// clipped like every drawing call.
void putImage(int left, int top, const Image& image, PutMode mode);

// ---- Text -----------------------------------------------------------------------------------

// The 8x8 font, each pixel drawn as a block of magnification x magnification pixels; only the
// set pixels of a glyph are painted, in the current colour.
void setTextMagnification(int magnification);
int getTextMagnification();

// Which edge or middle of the text box the given point is: the box of a text w pixels wide and
// h high has its left edge at x (Left), x - w/2 (Center) or x - w (Right), its top at y (Top),
// y - h/2 (Center) or y - h (Bottom).
enum class HorizJustify : std::uint8_t { Left, Center, Right };
enum class VertJustify : std::uint8_t { Bottom, Center, Top };
void setTextJustify(HorizJustify horizontal, VertJustify vertical);
HorizJustify getHorizJustify();
VertJustify getVertJustify();

int textWidth(std::string_view text);   // 8 * magnification per character
int textHeight(std::string_view text);  // 8 * magnification

// Texts are code page 865 bytes. Each call appends a DrawnText to video().drawnTexts with the
// absolute top left of the text box after justification and the current colour.
void outTextXY(int x, int y, std::string_view text);
// At the current position; with left justification the position moves past the text.
void outText(std::string_view text);

}  // namespace pc
