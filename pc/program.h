#pragma once
// The frame of every program: choosing the presenter, the main loop's service point,
// and one way out that always runs the cleanups (files, ports, vectors, terminal).
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/presenter.h"

namespace pc {

// What a program mostly shows; decides the default presenter (window for graphics when a display is there).
enum class ScreenKind { Text, Graphics };

// Thrown by exitProgram() and by presenters ending a run; runProgram() catches it.
struct ProgramExit {
  int code = 0;
};

// Runs body as the program's main, with the presenter chosen by LABKIT_SCREEN, and returns the exit code.
int runProgram(ScreenKind kind, int argc, char** argv, const std::function<int()>& body);

[[noreturn]] void exitProgram(int code);
// Ask the program to end at its next service point (window closed, SIGTERM, ...).
void requestExit(int code);
// Whether the program is ending because its end was requested that way, not by its own way out.
bool exitWasRequested();

// Registers a cleanup, run in reverse order on every way out of runProgram.
void atProgramExit(std::function<void()> cleanup);

// Registers a step of the start (opening ports, putting a box on the bench) that runProgram runs
// before the presenter takes the screen, in order. When the steps have reported settings problems,
// the start waits so that they can be read: for a key in a terminal, a few seconds before a window
// opens, not at all in a headless run.
void atProgramStart(std::function<void()> step);

// The arguments after the program name.
const std::vector<std::string>& commandLine();

// Shows the screen (at most every frame interval unless forced) and gathers input.
// Every key read and every delay passes through here.
void service(InputWait wait = InputWait::Peek, int timeoutMs = 0);
// Tells the service point that the program is busy with hardware (a port was written, or a read
// found something new), so that its key polls are not taken for an idle wait. Safe from any thread.
void markActive();
std::uint64_t activityCount();
// Runs draw, whose screen writes only show that a loop runs (a count of its passes): they are shown,
// but they do not keep the loop's key polls from sleeping when nothing else happens.
void drawQuietly(const std::function<void()>& draw);
// The text cells that drawQuietly changed since the last forgetQuietCells, for a presenter that
// shows those at a slower pace than other changes.
using QuietCells = std::bitset<textColumns * textRows>;
const QuietCells& quietCells();
void forgetQuietCells();
// Shows the screen now, whatever the frame interval.
void showNow();

// Before this process is replaced by another program: runs the cleanups and closes the presenter,
// as the program's end would.
void prepareForExec();
// After a replacement that failed: opens a presenter again over the unchanged screen, so that the
// program can still say what went wrong. The cleanups stay done.
void reopenAfterFailedExec();

// Installs a presenter; used by runProgram and by tests.
void setPresenter(std::unique_ptr<Presenter> presenter);
Presenter* currentPresenter();

}  // namespace pc
