#include "pc/program.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "pc/clock.h"
#include "pc/exit_signals.h"
#include "pc/font.h"
#include "pc/keyboard.h"
#include "pc/outside_changes.h"
#include "pc/presenters.h"
#include "pc/settings.h"
#include "pc/video.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto frameInterval = std::chrono::milliseconds(16);
// A program that polls an empty keyboard for this long while no cell of its screen changes, nothing
// is written to a port and no port read finds anything new, is waiting: its polls then sleep until a
// line changes or for a short while, so that an idle DOS-style polling loop does not take a core.
constexpr auto idleAfter = std::chrono::milliseconds(50);
constexpr auto idlePoll = std::chrono::milliseconds(5);
// Long enough to read a line or two before a window opens over the terminal.
constexpr auto readingTime = std::chrono::seconds(3);

constexpr int noExit = -1;
std::atomic<int> pendingExit{noExit};
std::atomic<bool> exitRequested{false};
std::atomic<std::uint64_t> activity{0};

struct ProgramState {
  ScreenKind kind = ScreenKind::Text;
  std::unique_ptr<Presenter> presenter;
  std::vector<std::function<void()>> cleanups;
  std::vector<std::function<void()>> startSteps;
  std::vector<std::string> arguments;
  Clock::time_point lastShow{};
  Clock::time_point quietSince{};
  std::uint64_t quietChanges = 0;
  std::array<Cell, textColumns * textRows> quietCells{};
  std::uint64_t quietActivity = 0;
  QuietCells quietlyChanged;
  std::uint64_t outsideSeen = 0;
  std::string noWindow;  // why the program draws in the terminal, told again at the end
};

ProgramState& state() {
  static ProgramState s;
  return s;
}

void throwIfExitRequested() {
  int code = pendingExit.exchange(noExit);
  if (code == noExit) return;
  exitRequested.store(true);
  throw ProgramExit{code};
}

void runCleanups() {
  ProgramState& s = state();
  while (!s.cleanups.empty()) {
    std::function<void()> cleanup = std::move(s.cleanups.back());
    s.cleanups.pop_back();
    cleanup();
  }
}

void closePresenter() {
  ProgramState& s = state();
  if (!s.presenter) return;
  s.presenter->show(video());
  s.presenter->close();
  s.presenter.reset();
}

bool hasDisplay() { return settings().outsideValue("DISPLAY") || settings().outsideValue("WAYLAND_DISPLAY"); }

std::string screenChoice(ScreenKind kind) {
  std::string choice = settings().screen;
  if (choice.empty()) choice = kind == ScreenKind::Graphics ? "window" : "terminal";
  return choice;
}

// For a program started where it can show nothing, as from a service or a cron job.
const std::string noScreenAdvice =
    "start the program in a terminal or on a display, or set LABKIT_SCREEN=headless (with LABKIT_KEYS for its keys) "
    "to run it without a screen";

std::unique_ptr<Presenter> choosePresenter(ScreenKind kind) {
  std::string choice = screenChoice(kind);
  std::string whyNot;
  std::unique_ptr<Presenter> p;
  if (choice == "headless") {
    p = makeHeadlessPresenter(whyNot);
  } else if (choice == "window") {
    p = makeWindowPresenter(whyNot);
    if (!p) {
      state().noWindow = "No window: " + whyNot + "; using the terminal.";
      std::fprintf(stderr, "%s\n", state().noWindow.c_str());
      p = makeTerminalPresenter(whyNot);
      if (!p) whyNot += "; " + noScreenAdvice;
    }
  } else if (choice == "terminal") {
    p = makeTerminalPresenter(whyNot);
    if (!p) whyNot += "; " + noScreenAdvice;
  } else {
    whyNot = "LABKIT_SCREEN must be terminal, window or headless, not \"" + choice + "\"";
  }
  if (!p) std::fprintf(stderr, "%s\n", whyNot.c_str());
  return p;
}

// One key from a terminal in its normal mode, taken without echo; the rest of an escape sequence
// goes with it, so that it does not reach the program as keys. Ctrl-C is a key here too, so that the
// terminal is never left in this mode.
void waitForAKey() {
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key = 0;
  ssize_t got = read(STDIN_FILENO, &key, 1);
  (void)got;
  tcflush(STDIN_FILENO, TCIFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// The start's steps may open ports and boxes and report settings that cannot be used; those are on
// standard error by now, and a user who sees it there gets the time to read them before the screen
// is taken.
void runStartSteps(ScreenKind kind) {
  readProgramSettings();
  for (const std::function<void()>& step : state().startSteps) step();
  for (const std::string& problem : settings().problems) reportSettingProblem(problem);
  fontFolder();
  if (settingProblems().empty() || !isatty(STDERR_FILENO)) return;
  std::string choice = screenChoice(kind);
  if (choice == "headless") return;
  bool inTerminal = choice == "terminal" || (choice == "window" && !hasDisplay());
  if (inTerminal && isatty(STDIN_FILENO)) {
    std::fputs("Press a key to go on.", stderr);
    waitForAKey();
    std::fputs("\n", stderr);
    return;
  }
  std::this_thread::sleep_for(readingTime);
}

}  // namespace

int runProgram(ScreenKind kind, int argc, char** argv, const std::function<int()>& body) {
  ProgramState& s = state();
  s.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  s.kind = kind;
  runStartSteps(kind);
  s.presenter = choosePresenter(kind);
  if (!s.presenter) {
    runCleanups();
    return 2;
  }
  installExitSignals();
  int code = 0;
  std::string failure;
  try {
    code = body();
  } catch (const ProgramExit& e) {
    code = e.code;
  } catch (const std::exception& e) {
    failure = e.what();
    code = 1;
  }
  runCleanups();
  closePresenter();
  removeExitSignals();
  // The terminal's alternate screen hid the line that was written before it.
  if (!s.noWindow.empty()) std::fprintf(stderr, "%s\n", s.noWindow.c_str());
  tellUntoldSettingProblems();
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return code;
}

void exitProgram(int code) { throw ProgramExit{code}; }

void requestExit(int code) { pendingExit.store(code); }

bool exitWasRequested() { return exitRequested.load(); }

void atProgramExit(std::function<void()> cleanup) { state().cleanups.push_back(std::move(cleanup)); }

void atProgramStart(std::function<void()> step) { state().startSteps.push_back(std::move(step)); }

const std::vector<std::string>& commandLine() { return state().arguments; }

void prepareForExec() {
  runCleanups();
  closePresenter();
}

void reopenAfterFailedExec() {
  ProgramState& s = state();
  if (!s.presenter) s.presenter = choosePresenter(s.kind);
}

void setPresenter(std::unique_ptr<Presenter> presenter) { state().presenter = std::move(presenter); }

Presenter* currentPresenter() { return state().presenter.get(); }

void markActive() { activity.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t activityCount() { return activity.load(std::memory_order_relaxed); }

namespace {

// A write that leaves every text cell as it was is no change; in graphics modes every drawing counts.
bool screenChanged(ProgramState& s, const VideoAdapter& v) {
  if (v.changes == s.quietChanges) return false;
  s.quietChanges = v.changes;
  if (!isGraphicsMode(v) && v.cells == s.quietCells) return false;
  s.quietCells = v.cells;
  return true;
}

// True when the program has only polled for idleAfter.
bool waitingIdle(ProgramState& s, Clock::time_point now) {
  std::uint64_t act = activityCount();
  if (screenChanged(s, video()) || act != s.quietActivity) {
    s.quietActivity = act;
    s.quietSince = now;
    return false;
  }
  return now - s.quietSince >= idleAfter && !countingPasses();
}

}  // namespace

void drawQuietly(const std::function<void()>& draw) {
  ProgramState& s = state();
  bool wasQuiet = !screenChanged(s, video());
  std::array<Cell, textColumns * textRows> before = video().cells;
  draw();
  for (std::size_t i = 0; i < before.size(); ++i)
    if (video().cells[i] != before[i]) s.quietlyChanged.set(i);
  if (wasQuiet) screenChanged(s, video());
}

const QuietCells& quietCells() { return state().quietlyChanged; }

void forgetQuietCells() { state().quietlyChanged.reset(); }

void showNow() {
  ProgramState& s = state();
  if (!s.presenter) return;
  s.presenter->show(video());
  s.lastShow = Clock::now();
}

void service(InputWait wait, int timeoutMs) {
  throwIfExitRequested();
  ProgramState& s = state();
  if (!s.presenter) return;
  Clock::time_point now = Clock::now();
  if (wait == InputWait::Block || now - s.lastShow >= frameInterval) showNow();

  if (wait == InputWait::Peek && keyBufferEmpty() && waitingIdle(s, now)) {
    // Counted as a blocking key wait, as the poll of a waiting program is one.
    waitForOutsideChange(s.outsideSeen, now + idlePoll);
    wait = InputWait::Block;
    timeoutMs = 0;
  }
  s.presenter->gather(wait, timeoutMs);
  // A key that came is news too: the program answers it before it is waiting again.
  if (!keyBufferEmpty()) s.quietSince = now;
  s.outsideSeen = outsideChanges();
  throwIfExitRequested();
}

}  // namespace pc
