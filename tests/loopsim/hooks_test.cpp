/*
 * Calls the external hooks both directly and through a running loop, and checks what loadHooks
 * reports when a library cannot be used. A load returns messages together with a set of hooks;
 * after a failure the hooks still work and act as the defaults, so callers need no empty slots in
 * mind. The failure tests therefore check the messages and also call a hook.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "loopsim/hooks.h"
#include "tests/loopsim/loop_fixture.h"

namespace loopsim {
namespace {

TEST(Hooks, DefaultsDoNothingVisible) {
  ExternalHooks h = defaultHooks();
  // Starting from 1 shows that the step itself writes a zero to each of the eight terms.
  double terms[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  h.controllerStep(3, &terms[0], &terms[1], &terms[2], &terms[3], &terms[4], &terms[5], &terms[6], &terms[7]);
  for (double term : terms) EXPECT_EQ(term, 0);
  EXPECT_EQ(h.daStep(0.7), 0.7);
  EXPECT_EQ(h.adStep(-4), -4);
  EXPECT_EQ(h.processStep(123), 1);
}

TEST(Hooks, ExampleLibraryFillsEverySlot) {
  HooksLoad load = loadHooks(LOOPSIM_HOOKS_EXAMPLE);
  EXPECT_TRUE(load.messages.empty());
  EXPECT_EQ(load.hooks.daStep(1.7), 1);  // the valve's stop
  EXPECT_EQ(load.hooks.adStep(0.12345), 0.123);

  // The example's tank under its PI controller settles at the reference.
  auto s = std::make_unique<LoopSystem>();
  s->hooks = load.hooks;
  s->Kp = 0.5;
  s->Ki = 0.2;
  s->Kproces = 2;
  s->Styrke = 0.5;
  // With E for both converters as well as for process and controller, every stage of the loop runs
  // through the library.
  s->daType = 'E';
  s->adType = 'E';
  setUp(*s, 'E', 'E');
  for (int i = 0; i < 300; ++i) runSample(*s);
  EXPECT_NEAR(s->C, 0.5, 0.002);
  // At rest the error is close to zero and the proportional part with it, so the integral has to
  // hold the tank at its level.
  EXPECT_GT(s->Mi, 0);
}

TEST(Hooks, MissingLibraryIsNamedAndGivesTheDefaults) {
  HooksLoad load = loadHooks("/nonexistent/libnothing.so");
  // An assertion that stops the test, because front() on an empty list is undefined.
  ASSERT_FALSE(load.messages.empty());
  EXPECT_NE(load.messages.front().find("/nonexistent/libnothing.so"), std::string::npos);
  EXPECT_EQ(load.hooks.processStep(5), 1);
}

// dlopen would wait on a FIFO for a writer that never comes.
TEST(Hooks, FifoOrFolderIsRefusedWithoutWaitingOnIt) {
  // The process number keeps test runs at the same time apart; mkfifo fails on a name that exists.
  std::string fifo = ::testing::TempDir() + "hooks-fifo-" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [path, why] : {std::pair{fifo, ": is a FIFO, not a file"}, std::pair{std::string("/tmp"), ": is a directory, not a file"}}) {
    HooksLoad load = loadHooks(path);
    ASSERT_EQ(load.messages.size(), 3u);
    EXPECT_EQ(load.messages[1], "  " + path + why);
    EXPECT_EQ(load.hooks.processStep(5), 1);
  }
  unlink(fifo.c_str());
}

TEST(Hooks, LibraryWithoutTheSlotsNamesEachMissingOne) {
  // The C library has none of the slots.
  HooksLoad load = loadHooks("libm.so.6");
  // One opening message and one for each of the eight slots.
  ASSERT_EQ(load.messages.size(), 9u);
  EXPECT_NE(load.messages[1].find("loopsim_controllerInitA"), std::string::npos);
  EXPECT_NE(load.messages[8].find("loopsim_adStep"), std::string::npos);
  EXPECT_EQ(load.hooks.adStep(2.5), 2.5);
}

}  // namespace
}  // namespace loopsim
