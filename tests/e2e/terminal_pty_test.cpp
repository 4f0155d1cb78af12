/*
 * Runs programs on a pseudo-terminal, types keys and sends signals to them, and checks the screen
 * built from their output, their exit status and the terminal modes. Each test first waits for a
 * known text, so that keys and signals meet a program that has already taken the terminal. After
 * waitExit most tests call expectTerminalAsFound, which compares the modes with the original ones
 * and searches the raw output for the sequence that leaves the alternate screen.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/terminal_pty.h"

namespace {

using labkit_test::VirtualTerminal;
using labkit_test::VtCell;

void expectTerminalAsFound(const e2e::PtyProgram& run) {
  termios before = run.originalModes();
  termios after = run.modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_FALSE(run.screen().alternateScreen());
  EXPECT_TRUE(run.screen().cursorVisible());
  // The alternate screen is left last; only the program's last screen, as text, may follow.
  std::size_t left = run.output().rfind("\x1b[?1049l");
  // Without a match left is npos, so left + 1 would wrap to 0 and substr(left) would throw. The
  // ASSERT returns from this helper only; the calling test goes on.
  ASSERT_NE(left, std::string::npos);
  // The search starts one byte on so as not to find the leaving sequence itself. A private mode
  // change such as showing the cursor, \x1b[?25h, must therefore come before it.
  EXPECT_EQ(run.output().find("\x1b[?", left + 1), std::string::npos) << testing::PrintToString(run.output().substr(left));
}

// Without ICANON keys arrive before Enter, without ISIG Ctrl-C is a byte and not SIGINT, and
// without IXON Ctrl-S and Ctrl-Q reach the program.
void expectRaw(const e2e::PtyProgram& run) {
  termios now = run.modes();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(now.c_iflag & IXON, 0u);
}

TEST(TerminalEndToEnd, FixtureScreensInTheTerminalAndTheTerminalBackAfterSigterm) {
  e2e::PtyProgram run(LABKIT_FIXTURE, {{"LABKIT_SCREEN", "terminal"}, {"COLORTERM", "truecolor"}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForText(15, "Skriv en linje: ")) << run.screen().rowText(15);
  expectRaw(run);
  const VirtualTerminal& vt = run.screen();
  // find counts bytes, which agrees with column 29 only while the characters before the title take
  // one byte each.
  EXPECT_EQ(vt.rowText(0).find("labkit prøveprogram"), 29u) << vt.rowText(0);
  EXPECT_EQ(vt.at(29, 0), (VtCell{U'l', 14, 1}));
  EXPECT_NE(vt.rowText(3).find("╔══════════╗ ┌──────┐"), std::string::npos) << vt.rowText(3);
  EXPECT_NE(vt.rowText(7).find("░░▒▒▓▓██▀▀▄▄"), std::string::npos) << vt.rowText(7);
  EXPECT_NE(vt.rowText(10).find("Dansk: Æble, Øre, Århus; æble, øre, århus; Köln ¤"), std::string::npos) << vt.rowText(10);
  // The text is 11 characters and the blanks 69, so the row must be empty up to column 80.
  EXPECT_TRUE(vt.rowText(12).starts_with("  slettes t" + std::string(69, ' '))) << vt.rowText(12);
  EXPECT_EQ(vt.text(44, 3, 17), "Linje 5 i vinduet");  // the window scrolled by itself
  EXPECT_EQ(vt.at(44, 3), (VtCell{U'L', 14, 4}));
  EXPECT_EQ(vt.text(44, 8, 6), "sidste");
  EXPECT_EQ(vt.text(44, 9, 6), "      ");

  // \x7f rubs out the whole two-byte å before it, so "æøå", delete, "!" comes back as "æø!".
  run.type("Hej Søren, æøå\x7f!\r");
  ASSERT_TRUE(run.waitForText(16, "Du skrev: \"Hej Søren, æø!\"")) << run.screen().rowText(15) << "\n" << run.screen().rowText(16);
  ASSERT_TRUE(run.waitFor([](const VirtualTerminal& t) { return t.bells() > 0; }));

  run.type("g");
  ASSERT_TRUE(run.waitForText(13, "Størrelse 1: æøå ÆØÅ")) << run.screen().rowText(13);
  EXPECT_NE(vt.rowText(2).find("▀"), std::string::npos) << vt.rowText(2);

  kill(run.pid(), SIGTERM);
  int status = run.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // The program must exit by itself with 128 + 15 = 143; dying of the signal would already fail
  // WIFEXITED.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  expectTerminalAsFound(run);
}

TEST(TerminalEndToEnd, ControlKeysArriveAsKeysNotSignals) {
  e2e::PtyProgram run(LABKIT_TERMINAL_PROBE, {{"LABKIT_SCREEN", "terminal"}});
  ASSERT_TRUE(run.waitForText(0, "probe ready"));
  run.type("\x03\x1a\x13\x11\x16\x1c");
  EXPECT_TRUE(run.waitForText(0, "probe ready??????")) << run.screen().rowText(0);
  run.type("q");
  int status = run.waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectTerminalAsFound(run);
}

// The sign of exitCode picks the check: from 0 up the exit code is compared and signal is not
// read.
struct WayOut {
  const char* name;
  const char* key;
  int exitCode;  // -1 when it ends by a signal
  int signal;
  bool screenKept;  // the last screen stands on the normal screen afterwards
};

// Every way the probe can end, and the terminal must be back as it was each time.
const WayOut waysOut[] = {
    {"return", "q", 0, 0, true},          {"exitProgram", "x", 1, 0, true}, {"std::exit", "e", 1, 0, false},
    {"segfault", "s", -1, SIGSEGV, false}, {"abort", "a", -1, SIGABRT, false},
};

TEST(TerminalEndToEnd, TerminalIsRestoredOnEveryWayOut) {
  for (const WayOut& way : waysOut) {
    SCOPED_TRACE(way.name);
    e2e::PtyProgram run(LABKIT_TERMINAL_PROBE, {{"LABKIT_SCREEN", "terminal"}});
    ASSERT_TRUE(run.waitForText(0, "probe ready"));
    expectRaw(run);
    run.type(way.key);
    int status = run.waitExit();
    if (way.exitCode >= 0) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), way.exitCode);
    } else {
      // Restoring the terminal must not hide the crash: the status still has to name the signal.
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), way.signal);
    }
    expectTerminalAsFound(run);
    EXPECT_EQ(run.screen().rowText(0).starts_with("probe ready"), way.screenKept) << run.screen().rowText(0);
  }
}

// The probe's x ends it with code 1, but not unseen: only once the terminal shows the probe.
TEST(TerminalEndToEnd, KeyTypedWhileTheTerminalIsTooSmallActsAfterItIsMadeLarger) {
  e2e::PtyProgram run(LABKIT_TERMINAL_PROBE, {{"LABKIT_SCREEN", "terminal"}}, 60, 20);
  ASSERT_TRUE(run.waitForText(0, "Make the terminal at least 80x25"));
  // rowText gives the full width: 56 characters of message and 4 blanks make the 60 columns.
  EXPECT_EQ(run.screen().rowText(0), "Make the terminal at least 80x25 characters (it is 60x20    ");
  run.type("x");
  // Here -1 means still running after 500 ms, so the x has not acted yet.
  EXPECT_EQ(run.waitExit(500), -1);
  run.resize(80, 25);
  int status = run.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(run.screen().rowText(0).starts_with("probe ready")) << run.screen().rowText(0);
}

TEST(TerminalEndToEnd, CtrlCWhileTheTerminalIsTooSmallEndsTheProgram) {
  e2e::PtyProgram run(LABKIT_TERMINAL_PROBE, {{"LABKIT_SCREEN", "terminal"}}, 60, 20);
  ASSERT_TRUE(run.waitForText(0, "Make the terminal at least 80x25"));
  // Unlike the x above, Ctrl-C acts without a resize, and the exit code is 128 + 2 = 130.
  run.type("\x03");
  int status = run.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  expectTerminalAsFound(run);
}

TEST(TerminalEndToEnd, SecondSignalEndsABusyProgramAtOnce) {
  e2e::PtyProgram run(LABKIT_TERMINAL_PROBE, {{"LABKIT_SCREEN", "terminal"}});
  ASSERT_TRUE(run.waitForText(0, "probe ready"));
  run.type("b");
  // The test has no text to wait for here, so a fixed pause gives the probe time to take the key
  // and get busy.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(run.pid(), SIGHUP);
  EXPECT_EQ(run.waitExit(300), -1);  // no service point, so the first one only asks
  kill(run.pid(), SIGHUP);
  int status = run.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
  expectTerminalAsFound(run);
}

// Written before the terminal's alternate screen hid it, the line is written again after it.
TEST(TerminalEndToEnd, NoWindowLineIsToldAgainWhenTheTerminalIsBack) {
  e2e::PtyProgram run(LABKIT_FIXTURE, {{"LABKIT_SCREEN", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForText(15, "Skriv en linje: ")) << run.screen().rowText(15);
  kill(run.pid(), SIGTERM);
  run.waitExit();
  const std::string line = "No window: no display (DISPLAY is not set); using the terminal.";
  const std::size_t left = run.output().rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  // An absent line gives npos, the largest value, so this fails then too.
  EXPECT_LT(run.output().find(line), left);
  // Searching from left skips the first copy, so only a second one written afterwards counts.
  EXPECT_NE(run.output().find(line, left), std::string::npos) << testing::PrintToString(run.output().substr(left));
}

}  // namespace
