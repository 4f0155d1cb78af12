#include "pc/program.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "pc/exit_signals.h"
#include "pc/keyboard.h"
#include "pc/presenters.h"
#include "pc/video.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto frameInterval = std::chrono::milliseconds(16);
// A program that polls an empty keyboard without drawing for this long is waiting; its polls then
// sleep a little so that an idle DOS-style polling loop does not take a whole core.
constexpr auto idleAfter = std::chrono::milliseconds(50);
constexpr int idlePollMs = 2;

constexpr int noExit = -1;
std::atomic<int> pendingExit{noExit};
std::atomic<std::uint64_t> activity{0};

struct ProgramState {
  ScreenKind kind = ScreenKind::Text;
  std::unique_ptr<Presenter> presenter;
  std::vector<std::function<void()>> startSteps;
  std::vector<std::function<void()>> cleanups;
  std::vector<std::string> arguments;
  Clock::time_point lastShow{};
  Clock::time_point quietSince{};
  std::uint64_t quietChanges = 0;
  std::uint64_t quietActivity = 0;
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
  for (const std::function<void()>& step : s.startSteps) step();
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

void atProgramStart(std::function<void()> step) { state().startSteps.push_back(std::move(step)); }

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

  const VideoAdapter& v = video();
  if (wait == InputWait::Peek && keyBufferEmpty()) {
    std::uint64_t act = activity.load(std::memory_order_relaxed);
    if (v.changes != s.quietChanges || act != s.quietActivity) {
      s.quietChanges = v.changes;
      s.quietActivity = act;
      s.quietSince = now;
    } else if (now - s.quietSince >= idleAfter) {
      wait = InputWait::Block;
      timeoutMs = idlePollMs;
    }
  }
  s.presenter->gather(wait, timeoutMs);
  throwIfExitRequested();
}

}  // namespace pc
