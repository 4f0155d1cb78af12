#pragma once
// Finding out whether the terminal shows pixels, and in which protocol: terminals known by their
// environment (KITTY_WINDOW_ID, TERM, TERM_PROGRAM; none through tmux or screen), otherwise their
// answers to a kitty graphics query and to the primary device attributes (4 there: sixels), asked
// with a short time-out. The same question asks for the size of a character cell in pixels.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pc/terminal/pixel_picture.h"

namespace pc {

using EnvironmentLookup = std::function<const char*(const char*)>;

// What the environment alone tells; chosen is false when the terminal must be asked.
GraphicsChoice graphicsFromEnvironment(const EnvironmentLookup& lookup);

// Kitty graphics query, cell size in pixels, the largest sixel picture, primary device attributes:
// every terminal answers the last.
inline constexpr std::string_view graphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;1;0S\x1b[c";

struct CellPixels {
  int width = 0;
  int height = 0;
};

struct GraphicsAnswer {
  bool complete = false;  // the device attributes came, so nothing more will
  std::optional<PixelProtocol> protocol;
  std::optional<CellPixels> cell;
  std::optional<PictureLimit> limit;
  std::string otherBytes;  // keys typed meanwhile, in their order
};

GraphicsAnswer readGraphicsAnswer(std::string_view bytes);

// Asks the terminal on fd and waits at most timeoutMs for its answers.
GraphicsAnswer askTerminal(int fd, int timeoutMs);

}  // namespace pc
