#pragma once
// The LABKIT_* settings that say what lies outside a program: reading them, refusing a file that
// cannot be a settings file, and telling the user of every setting that cannot be used. What is
// found before the program takes the screen is told at once; everything is told (again) on standard
// error when the screen is the user's again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pc {

// A variable of the environment, or null when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Every LABKIT_* setting of the kit, and what the environment says of the terminal and the display,
// read and checked in one go as a program starts. An empty variable counts as unset. A value that
// cannot be used is in problems, with the values that exist, and the default stands in its place;
// the texts of the ports, the bench and the files are checked where they are opened.
struct Settings {
  std::string screen;            // LABKIT_SCREEN: terminal, window, headless, or empty
  std::string terminalGraphics;  // LABKIT_TERMINAL_GRAPHICS: kitty, sixel, iterm, symbols, or empty
  std::optional<int> windowScale;  // LABKIT_WINDOW_SCALE
  bool squarePixels = false;       // LABKIT_PIXELS=square
  std::array<std::string, 4> com;  // LABKIT_COM1..4
  std::array<std::string, 4> lpt;  // LABKIT_LPT1..4
  std::string printer;             // LABKIT_PRINTER
  std::int64_t busyUnitNs = 0;     // LABKIT_BUSY_UNIT_NS, or the default
  std::string ioBox, ioBoxDa;      // LABKIT_IOBOX, LABKIT_IOBOX_DA
  std::string loopsimHooks;        // LABKIT_LOOPSIM_HOOKS
  bool graphicsNone = false;       // LABKIT_GRAPHICS=none
  std::string fonts;               // LABKIT_FONTS
  std::string keys, dump;          // LABKIT_KEYS, LABKIT_DUMP
  // TERM, COLORTERM, DISPLAY and the others the kit looks at, as they were set.
  std::vector<std::pair<std::string, std::string>> outside;
  std::vector<std::string> problems;

  // A variable of outside, or null when it was not set or empty.
  const char* outsideValue(const char* name) const;
};

Settings readSettings(const EnvironmentLookup& lookup);

// The settings of this run, read from the environment by the first call or by
// readProgramSettings(), which a program's start calls and a test calls after it changes the
// environment.
const Settings& settings();
void readProgramSettings();

// A settings file is small; a bigger one is a mistake (a device, a recording named by accident).
constexpr std::size_t maxSettingFileBytes = 1 << 20;

struct [[nodiscard]] SettingFile {
  std::string text;
  std::string error;  // "PATH: is a directory", ...
};

// The whole of a regular file of at most maxSettingFileBytes. A directory, a FIFO or a device is
// refused without waiting on it.
SettingFile readSettingFile(const std::string& path);

// Why a file that a setting names (a library, a font) is not one to open, of any size: "PATH: is a
// FIFO, not a file"; empty when it is a regular file or cannot be looked at (opening it will say why).
std::string notARegularFile(const std::string& path);

// A message about a setting that cannot be used, naming the setting ("LABKIT_IOBOX: ...").
void reportSettingProblem(const std::string& message);
// Every message reported in this run, in order.
std::vector<std::string> settingProblems();
// Writes the messages that came while the screen was held on standard error; for the end of the
// run. Each message is told once: one told before the screen was taken is still there after it.
void tellUntoldSettingProblems();

}  // namespace pc
