// loopsim run headless through key scripts: the menus, the run screen and its keys, both ways out.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/loopsim_run.h"
#include "tests/e2e/picture_compare.h"

namespace e2e {
namespace {

// Dialog, first-order process, internal controller, defaults; Kp to 0.5 with five Ctrl-P drawn
// over the first picture, a full redraw, help, legend, black and white, then Esc and Q.
constexpr const char* tourKeys = R"(idle
type \r
idle
type 0
idle
type i
idle
type n
idle
snap first-order
type \x10\x10\x10\x10\x10
idle
snap over-drawn
key Enter
idle
snap redrawn
key F1
idle
snap help
key Enter
key F2
idle
snap legend
type c
idle
snap black-and-white
key Esc
idle
snap next-system
type q
)";

TEST(LoopsimRun, FirstOrderTourEndsWithEscAndQ) {
  LoopsimRun run = runLoopsim("tour", tourKeys);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  for (const char* picture : {"first-order", "over-drawn", "redrawn", "help", "legend", "black-and-white"})
    expectSamePicture(run.dump / (std::string(picture) + ".png"), expected / (std::string("tour-") + picture + ".png"));
  EXPECT_EQ(run.text("help.txt"), readFile(expected / "tour-help.txt"));
  EXPECT_EQ(run.text("next-system.txt"), readFile(expected / "process-menu.txt"));
  EXPECT_EQ(run.text("final.txt"), readFile(expected / "closing.txt"));
}

// The ball with a refused rod length of 0, then 30; P and D by Ctrl keys; Ctrl-C ends the program.
constexpr const char* ballKeys = R"(idle
type \r
idle
type g
idle
type i
idle
type n
idle
type 0\r
idle
type 30\r
idle
key Ctrl-P
key Ctrl-D
idle
snap ball
key Ctrl-C
)";

TEST(LoopsimRun, BallWithRodLengthEndsWithCtrlC) {
  LoopsimRun run = runLoopsim("ball", ballKeys);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_EQ(run.text("sound.log"), "bell\n");  // the rod length 0
  expectSamePicture(run.dump / "ball.png", expected / "ball.png");
  EXPECT_TRUE(holds(run.text("ball.txt"), "Skala: n:1  T:0.0020000")) << run.text("ball.txt");
  EXPECT_EQ(run.text("final.txt"), readFile(expected / "closing.txt"));
}

// An integral process under P control; a 3-bit D/A over -1 ... 1 from the dialog; a dead time of
// 65 samples, which is refused in the status line; reset of the dead time; one frame of "@".
constexpr const char* stagesKeys = R"(idle
type \r1in
idle
type \x10\x10\x10\x10\x10
type 4
idle
snap da-question
type M1\r
idle
snap da-question-again
type 3
idle
snap da-on
type \x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06\x06
idle
snap dead-time-refused
type 0f
type @
type x
idle
snap shifted
key Esc
idle
type q
)";

TEST(LoopsimRun, ConverterDialogDeadTimeRefusalAndShiftedWindow) {
  LoopsimRun run = runLoopsim("stages", stagesKeys);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("da-question.txt"), "Angiv DA-conveter  (1..9,A=12,B=18,C=24,T=1.5, M=sæt interval"));
  EXPECT_TRUE(holds(run.text("da-question-again.txt"), "Angiv DA-conveter"));
  for (const char* picture : {"da-on", "dead-time-refused", "shifted"})
    expectSamePicture(run.dump / (std::string(picture) + ".png"), expected / (std::string("stages-") + picture + ".png"));
  EXPECT_TRUE(holds(run.text("dead-time-refused.txt"), "Dødtid ikke tilladt (650)"));
  std::string shifted = run.text("shifted.txt");
  EXPECT_TRUE(holds(shifted, "0 460 15 n=5\n") && holds(shifted, "n=14")) << shifted;
  EXPECT_FALSE(holds(shifted, "Dødtid"));
}

TEST(LoopsimRun, RunWithoutGraphicsEndsWithFejl) {
  LoopsimRun run = runLoopsim("no-graphics", "idle\ntype \\r0in\n", "", "none");
  EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("final.txt"), "\nFejl\n")) << run.text("final.txt");
}

TEST(LoopsimRun, QuitAtTheStartQuestion) {
  LoopsimRun run = runLoopsim("quit", "idle\ntype q\\r\n");
  EXPECT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
}

// The example library's tank and PI controller, with its valve and level gauge switched on.
constexpr const char* tankKeys = R"(idle
type \rEEn
idle
type \x10\x10\x10\x10\x10
key Tab
key Tab
type -SSSSS+89
key Enter
idle
snap tank
key Esc
idle
type q
)";

TEST(LoopsimRun, ExternalProcessAndControllerFromTheExampleLibrary) {
  LoopsimRun run = runLoopsim("tank", tankKeys, LOOPSIM_HOOKS_EXAMPLE);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("tank.txt"), "Ekstern brugerdefineret proces")) << run.text("tank.txt");
  expectSamePicture(run.dump / "tank.png", expected / "tank.png");
}

TEST(LoopsimRun, MissingHooksLibraryIsToldBeforeTheStartQuestion) {
  LoopsimRun run = runLoopsim("no-hooks", "idle\nsnap notes\ntype x\nidle\nsnap start\ntype q\\r\n", "/nonexistent/libhooks.so");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  std::string notes = run.text("notes.txt");
  EXPECT_TRUE(holds(notes, "Eksterne funktioner kan ikke indlæses fra /nonexistent/libhooks.so")) << notes;
  EXPECT_TRUE(holds(notes, "de indbyggede bruges")) << notes;
  EXPECT_TRUE(holds(run.text("start.txt"), "Macrofil ?"));
}

}  // namespace
}  // namespace e2e
