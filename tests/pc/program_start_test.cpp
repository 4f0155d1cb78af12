/*
 * Checks what a program run through pc::runProgram writes on standard error, and where: problems
 * with settings found at the start come ahead of the body's own output, and one found while the
 * body runs comes after it. Each test hands a setup and a body to stderrOfProgram, which runs both
 * in a forked child, so changed environment variables do not reach the test process or the next
 * case. The captured text is then compared in full or by position, so a message told twice or in
 * the wrong place fails.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "pc/clock.h"
#include "pc/program.h"
#include "pc/settings.h"

namespace {

// Runs a program headless in a child process and returns what it wrote on standard error.
std::string stderrOfProgram(const std::function<void()>& setUp, const std::function<int()>& body) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDERR_FILENO);
    setenv("LABKIT_SCREEN", "headless", 1);
    unsetenv("LABKIT_KEYS");
    unsetenv("LABKIT_DUMP");
    // These are inherited from whoever runs the tests; a value left set there could change what
    // the child writes.
    unsetenv("LABKIT_BUSY_UNIT_NS");
    setUp();
    char name[] = "program";
    char* argv[] = {name, nullptr};
    // _exit skips the exit handlers and buffered output the child inherited from the test process.
    // Nothing is lost, since stderr is unbuffered.
    _exit(pc::runProgram(pc::ScreenKind::Text, 1, argv, body));
  }
  // While the parent holds a writing end open, read never reports the end of the pipe and the loop
  // below would hang.
  close(out[1]);
  std::string written;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  // Waited for only after the pipe is drained: a child blocked on a full pipe would never exit.
  waitpid(child, nullptr, 0);
  return written;
}

int bodyThatSaysSo() {
  std::fputs("body\n", stderr);
  return 0;
}

TEST(ProgramStart, ProblemsOfTheStartAreToldOnceBeforeTheScreenIsTaken) {
  std::string written = stderrOfProgram(
      [] { pc::atProgramStart([] { pc::reportSettingProblem("LABKIT_COM1=printer: no such thing."); }); },
      bodyThatSaysSo);
  EXPECT_EQ(written, "LABKIT_COM1=printer: no such thing.\nbody\n");
}

TEST(ProgramStart, ProblemFoundWhileTheScreenIsTakenIsToldOnceAtTheEnd) {
  std::string written = stderrOfProgram([] {}, [] {
    pc::reportSettingProblem("LABKIT_COM2=cable:x: the cable is full.");
    return bodyThatSaysSo();
  });
  EXPECT_EQ(written, "body\nLABKIT_COM2=cable:x: the cable is full.\n");
}

TEST(ProgramStart, BusyUnitOutOfRangeIsToldAndTheDefaultUsed) {
  // 99999999999 does not fit in 32 bits, while 1000000000 does and is only beyond the allowed
  // 1000000.
  for (const char* bad : {"abc", "-5", "1e4", "99999999999", "1000000000"}) {
    std::string written = stderrOfProgram([bad] { setenv("LABKIT_BUSY_UNIT_NS", bad, 1); }, [] {
      std::fprintf(stderr, "unit %lld\n", static_cast<long long>(pc::busyUnitNs()));
      return 0;
    });
    std::string message = std::string("LABKIT_BUSY_UNIT_NS=") + bad +
                          ": not a whole number of nanoseconds from 0 to 1000000; the default 10000 is used.\n";
    EXPECT_EQ(written, message + "unit 10000\n");
  }
  EXPECT_EQ(stderrOfProgram([] { setenv("LABKIT_BUSY_UNIT_NS", "2500", 1); }, [] {
              std::fprintf(stderr, "unit %lld\n", static_cast<long long>(pc::busyUnitNs()));
              return 0;
            }),
            "unit 2500\n");
}

TEST(ProgramStart, ScreenSettingsThatCannotBeUsedAreToldOnceAtTheStart) {
  struct Case {
    const char* variable;
    const char* value;
  };
  const Case cases[] = {{"LABKIT_TERMINAL_GRAPHICS", "sixels"},
                        {"LABKIT_WINDOW_SCALE", "17"},
                        {"LABKIT_WINDOW_SCALE", "abc"},
                        {"LABKIT_PIXELS", "round"}};
  for (const Case& c : cases) {
    std::string written = stderrOfProgram([&c] { setenv(c.variable, c.value, 1); }, bodyThatSaysSo);
    const std::string told = std::string(c.variable) + "=" + c.value + ": not ";
    // Position 0 means nothing was written before the message; searching again from 1 finds a
    // second copy.
    EXPECT_EQ(written.find(told), 0u) << written;
    EXPECT_EQ(written.find(told, 1), std::string::npos) << written;
  }
}

}  // namespace
