#include "pc/program.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "pc/clock.h"
#include "pc/exit_signals.h"
#include "pc/keyboard.h"
#include "pc/outside_changes.h"
#include "pc/presenters.h"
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

constexpr int noExit = -1;
std::atomic<int> pendingExit{noExit};
std::atomic<std::uint64_t> activity{0};

struct ProgramState {
  ScreenKind kind = ScreenKind::Text;
  std::unique_ptr<Presenter> presenter;
  std::vector<std::function<void()>> cleanups;
  std::vector<std::string> arguments;
  Clock::time_point lastShow{};
  Clock::time_point quietSince{};
  std::uint64_t quietChanges = 0;
  std::array<Cell, textColumns * textRows> quietCells{};
  std::uint64_t quietActivity = 0;
  std::uint64_t outsideSeen = 0;
};

ProgramState& state() {
  static ProgramState s;
  return s;
}

void throwIfExitRequested() {
  int code = pendingExit.exchange(noExit);
  if (code != noExit) throw ProgramExit{code};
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

bool hasDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

std::unique_ptr<Presenter> choosePresenter(ScreenKind kind) {
  std::string choice;
  if (const char* env = std::getenv("LABKIT_SCREEN")) choice = env;
  std::string whyNot;
  if (choice.empty()) choice = (kind == ScreenKind::Graphics && hasDisplay()) ? "window" : "terminal";
  std::unique_ptr<Presenter> p;
  if (choice == "headless") {
    p = makeHeadlessPresenter(whyNot);
  } else if (choice == "window") {
    p = makeWindowPresenter(whyNot);
    if (!p) {
      std::fprintf(stderr, "No window: %s; using the terminal.\n", whyNot.c_str());
      p = makeTerminalPresenter(whyNot);
    }
  } else if (choice == "terminal") {
    p = makeTerminalPresenter(whyNot);
  } else {
    whyNot = "LABKIT_SCREEN must be terminal, window or headless, not \"" + choice + "\"";
  }
  if (!p) std::fprintf(stderr, "%s\n", whyNot.c_str());
  return p;
}

}  // namespace

int runProgram(ScreenKind kind, int argc, char** argv, const std::function<int()>& body) {
  ProgramState& s = state();
  s.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  s.kind = kind;
  s.presenter = choosePresenter(kind);
  if (!s.presenter) return 2;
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
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return code;
}

void exitProgram(int code) { throw ProgramExit{code}; }

void requestExit(int code) { pendingExit.store(code); }

void atProgramExit(std::function<void()> cleanup) { state().cleanups.push_back(std::move(cleanup)); }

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
  draw();
  if (wasQuiet) screenChanged(s, video());
}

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
