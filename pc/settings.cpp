/*
 * Reads the program's environment variables into one shared Settings value and keeps a list of
 * messages about settings that cannot be used. Both groups of variables are read through one
 * SettingReader, and a refused value falls back to its default and leaves a message in
 * Settings::problems. The start of runProgram passes those messages to reportSettingProblem, which
 * prints them at once or, while a presenter is open, holds them until the program ends. Setting
 * files are read whole or refused with a reason.
 */
#include "pc/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "pc/clock.h"
#include "pc/program.h"
#include "pc/window/window_geometry.h"

namespace pc {
namespace {

struct Problem {
  std::string message;
  bool told = false;  // written on standard error at least once
};

// The mutex guards both list and tellAtExit. Entries stay in the list after they are told, since
// the list also serves to recognise repeats.
struct Problems {
  std::mutex mutex;
  std::vector<Problem> list;
  bool tellAtExit = false;
};

Problems& problems() {
  static Problems p;
  return p;
}

// The caller holds the mutex of Problems, as told changes here.
void tell(Problem& p) {
  std::fprintf(stderr, "%s\n", p.message.c_str());
  p.told = true;
}

// A process that ends without the end of runProgram still tells what waited for the screen.
void tellUntold() {
  Problems& p = problems();
  std::lock_guard lock(p.mutex);
  for (Problem& problem : p.list)
    if (!problem.told) tell(problem);
}

// Empty for a regular file; otherwise a phrase that callers put after the path and a colon.
std::string notRegular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a directory, not a file";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return {};
}

std::string notASettingFile(const struct stat& st) {
  std::string why = notRegular(st);
  if (why.empty() && static_cast<std::size_t>(st.st_size) > maxSettingFileBytes) why = "is larger than 1 MB";
  return why;
}

// The variables outside the kit that the presenters look at.
constexpr const char* outsideNames[] = {"TERM", "TERM_PROGRAM", "COLORTERM", "KITTY_WINDOW_ID", "TMUX", "STY",
                                         "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
constexpr std::string_view terminalGraphicsNames[] = {"kitty", "sixel", "iterm", "symbols"};

const char* environmentValue(const char* name) { return std::getenv(name); }

// Holds references only, so it must not outlive the lookup and the Settings it was made with.
struct SettingReader {
  const EnvironmentLookup& lookup;
  Settings& settings;

  std::string text(const char* name) const {
    const char* value = lookup(name);
    return value ? value : "";
  }
  // Only records the message, as NAME=value: why. Putting the default in place is left to the
  // caller.
  void refuse(const char* name, const std::string& value, const std::string& why) const {
    settings.problems.push_back(std::string(name) + "=" + value + ": " + why);
  }
};

void readScreenSettings(const SettingReader& r, Settings& s) {
  s.screen = r.text("LABKIT_SCREEN");
  s.terminalGraphics = r.text("LABKIT_TERMINAL_GRAPHICS");
  // An empty text means not set and passes without a message; an unknown name is reported first
  // and then cleared, so that the message still shows it.
  if (!s.terminalGraphics.empty() && std::find(std::begin(terminalGraphicsNames), std::end(terminalGraphicsNames),
                                               s.terminalGraphics) == std::end(terminalGraphicsNames)) {
    r.refuse("LABKIT_TERMINAL_GRAPHICS", s.terminalGraphics,
             "not kitty, sixel, iterm or symbols; what the terminal shows is used.");
    s.terminalGraphics.clear();
  }
  // The raw text is kept beside the parsed value because an unset variable and an unusable one
  // both leave windowScale without a value; only the second is reported.
  const std::string scale = r.text("LABKIT_WINDOW_SCALE");
  s.windowScale = windowScaleSetting(scale);
  if (!scale.empty() && !s.windowScale)
    r.refuse("LABKIT_WINDOW_SCALE", scale, "not a whole number from 1 to 16; the largest scale that fits is used.");
  const std::string pixels = r.text("LABKIT_PIXELS");
  s.squarePixels = squarePixelsSetting(pixels);
  if (!pixels.empty() && !s.squarePixels)
    r.refuse("LABKIT_PIXELS", pixels, "not square; the screen is shown at 4:3.");
  const std::string graphics = r.text("LABKIT_GRAPHICS");
  s.graphicsNone = graphics == "none";
  if (!graphics.empty() && !s.graphicsNone)
    r.refuse("LABKIT_GRAPHICS", graphics, "not none; graphics start as usual.");
  s.fonts = r.text("LABKIT_FONTS");
  s.keys = r.text("LABKIT_KEYS");
  s.dump = r.text("LABKIT_DUMP");
}

void readBenchSettings(const SettingReader& r, Settings& s) {
  // The variables count from 1 and the array from 0: com[0] comes from LABKIT_COM1.
  for (std::size_t n = 0; n < s.com.size(); ++n) s.com[n] = r.text(("LABKIT_COM" + std::to_string(n + 1)).c_str());
  for (std::size_t n = 0; n < s.lpt.size(); ++n) s.lpt[n] = r.text(("LABKIT_LPT" + std::to_string(n + 1)).c_str());
  s.ioBox = r.text("LABKIT_IOBOX");
  s.ioBoxDa = r.text("LABKIT_IOBOX_DA");
  s.printer = r.text("LABKIT_PRINTER");
  s.loopsimHooks = r.text("LABKIT_LOOPSIM_HOOKS");
  const std::string unit = r.text("LABKIT_BUSY_UNIT_NS");
  std::optional<std::int64_t> busyUnit = parseBusyUnitNs(unit.empty() ? nullptr : unit.c_str());
  if (!unit.empty() && !busyUnit)
    r.refuse("LABKIT_BUSY_UNIT_NS", unit,
             "not a whole number of nanoseconds from 0 to " + std::to_string(maxBusyUnitNs) + "; the default " +
                 std::to_string(defaultBusyUnitNs) + " is used.");
  // A parsed 0 is kept, because value_or looks at whether there is a value and not at its size.
  s.busyUnitNs = busyUnit.value_or(defaultBusyUnitNs);
}

// Filled from the environment at first use, so settings() also works before runProgram has
// started.
Settings& current() {
  static Settings s = readSettings(environmentValue);
  return s;
}

}  // namespace

// Knows only the names in outsideNames; another variable gives nullptr even when it is set. The
// pointer leads into the stored text and does not outlast the next readProgramSettings().
const char* Settings::outsideValue(const char* name) const {
  for (const auto& [variable, value] : outside)
    if (variable == name) return value.c_str();
  return nullptr;
}

Settings readSettings(const EnvironmentLookup& lookup) {
  // An empty variable is one that is not set.
  EnvironmentLookup given = [&lookup](const char* name) -> const char* {
    const char* value = lookup(name);
    return value && *value ? value : nullptr;
  };
  Settings s;
  SettingReader reader{given, s};
  readScreenSettings(reader, s);
  readBenchSettings(reader, s);
  for (const char* name : outsideNames)
    if (const char* value = given(name)) s.outside.emplace_back(name, value);
  return s;
}

const Settings& settings() { return current(); }

// Assigns into the same object, so references from settings() stay valid and see the new values.
void readProgramSettings() { current() = readSettings(environmentValue); }

SettingFile readSettingFile(const std::string& path) {
  // Opened without blocking, so that a FIFO with no writer does not hold the start.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {{}, path + ": " + std::strerror(errno)};
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read below,
  // even if the path is replaced meanwhile.
  std::string why = fstat(fd, &st) != 0 ? std::strerror(errno) : notASettingFile(st);
  std::string text;
  // A file that grows while it is read is refused as soon as it passes the limit.
  char buffer[65536];
  // Ends at the end of the file or as soon as why is filled; text read before a failure is
  // dropped, so the caller gets either the whole text or an error.
  while (why.empty()) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::strerror(errno);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > maxSettingFileBytes) why = "is larger than 1 MB";
  }
  close(fd);
  if (!why.empty()) return {{}, path + ": " + why};
  return {std::move(text), {}};
}

// Also empty when stat fails, so a missing file gets no message here.
std::string notARegularFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  std::string why = notRegular(st);
  return why.empty() ? why : path + ": " + why;
}

void reportSettingProblem(const std::string& message) {
  Problems& p = problems();
  std::lock_guard lock(p.mutex);
  // The port space is set up afresh after a program closed its ports, and finds the same again.
  for (const Problem& known : p.list)
    if (known.message == message) return;
  p.list.push_back({message});
  // While a presenter holds the screen, a message written now would be drawn over.
  if (!currentPresenter()) {
    tell(p.list.back());
  } else if (!p.tellAtExit) {
    // Registered once, however many messages wait. The list was constructed before this call, so
    // it is destroyed only after the handler has run; messages told at the end of runProgram are
    // marked and not repeated.
    p.tellAtExit = true;
    std::atexit(tellUntold);
  }
}

// Gives copies, so that the caller can go through them without the lock. Messages already told are
// included.
std::vector<std::string> settingProblems() {
  Problems& p = problems();
  std::lock_guard lock(p.mutex);
  std::vector<std::string> messages;
  for (const Problem& problem : p.list) messages.push_back(problem.message);
  return messages;
}

void tellUntoldSettingProblems() { tellUntold(); }

}  // namespace pc
