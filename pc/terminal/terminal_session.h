#pragma once
// The user's terminal while a program runs: raw input, the alternate screen, and the terminal put
// back as it was on every way out (normal end, exit, SIGINT/SIGTERM/SIGHUP through pc/exit_signals.h,
// a crash).
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Takes the terminal on fd: saves its modes, reads keys raw (Ctrl-C, Ctrl-S, Ctrl-Z... arrive as
// keys), switches to the alternate screen and installs the signal handlers.
bool beginTerminalSession(int fd, std::string& whyNot);
// Puts the terminal back and removes the handlers; does nothing when no session is open.
void endTerminalSession();

// Whether the terminal changed its size since the last call.
bool takeTerminalResized();

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;  // of the whole text area, 0 where the terminal does not tell
  int pixelHeight = 0;
};
std::optional<TerminalSize> terminalSize(int fd);

// Writes all of bytes, going on after interruptions; gives up when the terminal is gone.
void writeAll(int fd, std::string_view bytes);

}  // namespace pc
