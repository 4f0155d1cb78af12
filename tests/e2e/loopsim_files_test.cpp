// loopsim's own files end to end: a macro recorded and played back in a new run, and a batch file
// run to its end.
#include <gtest/gtest.h>

#include <csignal>

#include <string>

#include "tests/e2e/loopsim_run.h"
#include "tests/e2e/picture_compare.h"

namespace e2e {
namespace {

const std::string parameterHeader =
    "Type        Ref     Puls  Kproces      Tau        T  DeadTid    Antal       Kp       Ki       Kd       Kx"
    "       Ky       Kz       Kv   Kv-tau       Kq  Kq-pot.    D/A-converter    A/D-converter";

// A new macro, then the menus: the first-order process with its defaults; P five times and "w" put
// the system into the macro; then, through the function-key menu (255), a text, a comment and a
// delay of one unit; more keys, a full redraw, the end code and Esc. Q at the menu ends the program.
constexpr const char* recordKeys = R"(idle
type .....\r
idle
type lesson.mac\r
idle
snap started
type \r
idle
type 0in
idle
type PPPPPw
idle
snap system-saved
type \xff\x10Lektion 1\x11
type \xff\x1fkommentar\x1f
type \xff\x161
type ppgm
key Enter
type \xff\x03
key Enter
idle
snap recorded
key Esc
idle
type q
)";

const std::string recordedMacro = std::string("\x01\x02MACRO\x02\x01\r\n") + "PPPPPw\x16\x18[\x1f\x1f\r\n" +
                                  parameterHeader + "\r\n" +
                                  "#0I11    1.0000   1.0000   1.0000   1.0000   1.0000   0.0000       15   0.0500"
                                  "   0.0000   0.0000   0.0000   0.0000   0.0000   0.0000   1.0000   1.0000   0.0000"
                                  "    5.0  -2.0  2.0   5.0  -2.0  2.0  \r\n" +
                                  "\x10Lektion 1\x11\x1fkommentar\x1f\x16\x16ppgm\x18M\x03\x18M\x18[" +
                                  "\x03\x03\x03\x03\r\n";

// Playback: the embedded system runs, the keys after it come from the macro up to its end code,
// then from the keyboard.
constexpr const char* playKeys = R"(idle
type lesson.mac\r
idle
snap played
key Esc
)";

TEST(LoopsimFiles, MacroRecordedAndPlayedBackReachesTheSameScreen) {
  std::filesystem::path dir = freshDir("loopsim-macro");
  LoopsimRun recording = runLoopsimIn(dir, "record", recordKeys);
  ASSERT_EQ(recording.result.exitCode, 0) << recording.result.errorOutput;
  EXPECT_TRUE(holds(recording.text("started.txt"), "MacroRecord startet")) << recording.text("started.txt");
  EXPECT_TRUE(holds(recording.text("system-saved.txt"), "Systemparametre er nu gemt i macrofil"));
  EXPECT_EQ(readFile(dir / "lesson.mac"), recordedMacro);

  LoopsimRun playback = runLoopsimIn(dir, "play", playKeys);
  ASSERT_EQ(playback.result.exitCode, 0) << playback.result.errorOutput;
  expectSamePicture(playback.dump / "played.png", recording.dump / "recorded.png");
  expectSamePicture(playback.dump / "played.png", expected / "macro-played.png");
  // After the end code the next Esc leaves the system, and the macro has no further system.
  EXPECT_EQ(playback.text("final.txt"), readFile(expected / "closing.txt"));
}

// A user's kill while a macro is recorded ends it as Ctrl-C at the menu does: with its end line,
// so that it plays back to the keyboard's hand-over.
TEST(LoopsimFiles, SigtermWhileRecordingLeavesTheMacroWithItsEnd) {
  std::filesystem::path dir = freshDir("loopsim-macro-sigterm");
  writeFile(dir / "record-keys.txt", "idle\ntype .....\\r\nidle\ntype lesson.mac\\r\nidle\ntype \\r\nidle\n"
                                     "type 0in\nidle\ntype PPPPPw\nidle\ntype pp\nidle\nsnap recording\nwait 20000\n");
  RunRequest request;
  request.program = LABKIT_LOOPSIM;
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (dir / "record-keys.txt").string()},
                         {"LABKIT_DUMP", (dir / "record-dump").string()},
                         {"LABKIT_LOOPSIM_HOOKS", ""},
                         {"LABKIT_GRAPHICS", ""}};
  request.workDir = dir;
  request.signal = SIGTERM;
  request.signalWhenWritten = dir / "record-dump" / "recording.txt";
  RunResult recording = runProgram(request);
  ASSERT_EQ(recording.exitCode, 128 + SIGTERM) << recording.errorOutput;
  std::string macro = readFile(dir / "lesson.mac");
  std::string upToTheSystem = recordedMacro.substr(0, recordedMacro.find("\x10Lektion"));
  EXPECT_EQ(macro, upToTheSystem + "pp\x03\x03\x03\x03\r\n");

  LoopsimRun playback = runLoopsimIn(dir, "play", "idle\ntype lesson.mac\\r\nidle\nsnap handed-over\nkey Esc\n");
  ASSERT_EQ(playback.result.exitCode, 0) << playback.result.errorOutput;
  EXPECT_TRUE(std::filesystem::exists(playback.dump / "handed-over.png")) << "the keyboard has the run screen";
  EXPECT_EQ(playback.text("final.txt"), readFile(expected / "closing.txt"));
}

// A system, then a pause.
const std::string pauseMacro = std::string("\x01\x02MACRO\x02\x01\r\n") + "w\x16\x18[\x1f\x1f\r\n" +
                               "#1I11  1 1 1 1 1 0 10 0.5 0 0 0 0 0 0 1 1 0\r\n" + "\x16" + "x";

// The class sees each system until a key; Ctrl-C at the pause ends the program in order.
TEST(LoopsimFiles, CtrlCAtAMacroPauseEndsTheProgram) {
  std::filesystem::path dir = freshDir("loopsim-macro-pause");
  writeFile(dir / "pause.mac", pauseMacro);
  LoopsimRun run = runLoopsimIn(dir, "run", "idle\ntype pause.mac\\r\nidle\nsnap paused\nkey Ctrl-C\nwait 500\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("paused.txt"), "PAUSE")) << run.text("paused.txt");
  EXPECT_TRUE(holds(run.text("paused.txt"), "1. ordens integral proces"));
  EXPECT_EQ(run.text("final.txt"), readFile(expected / "closing.txt"));
}

// Two systems with an unreadable line between them: the first-order process under P control, then
// an integral process with its 3-bit D/A converter over -1 ... 1 switched on by the line.
TEST(LoopsimFiles, BatchFileRunsItsSystemsToTheEnd) {
  std::filesystem::path dir = freshDir("loopsim-batch");
  writeFile(dir / "0BatchLog.INP",
            parameterHeader + "\r\n" +
                "#0I11    1.0000   1.0000   1.0000   1.0000   1.0000   0.0000       15   0.5000   0.0000   0.0000"
                "   0.0000   0.0000   0.0000   0.0000   1.0000   1.0000   0.0000    5.0  -2.0  2.0   5.0  -2.0  2.0  \r\n" +
                "#0I11    1.0000   kaputt\r\n" +
                "#1I1A  1 1 1 1 1 0 10  0.05 0 0 0 0 0 0 1 1 0  3 -1 1 5 -2 2\n");
  LoopsimRun run = runLoopsimIn(dir, "run", "idle\ntype 0batchlog.inp\\r\nidle\nsnap first\nkey Esc\nidle\nsnap second\nkey Esc\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  expectSamePicture(run.dump / "first.png", expected / "batch-first.png");
  expectSamePicture(run.dump / "second.png", expected / "batch-second.png");
  EXPECT_TRUE(holds(run.text("second.txt"), "1. ordens integral proces"));
  EXPECT_EQ(run.text("final.txt"), readFile(expected / "closing.txt"));
}

// A sampling time below 0.00005 is written as 0.0000; such a line is skipped with a word to the
// user: on the next system's screen, or before the end when no system follows.
TEST(LoopsimFiles, BatchLineWithoutSamplingTimeIsSkippedWithAWord) {
  std::filesystem::path dir = freshDir("loopsim-batch-skipped");
  const std::string noSamplingTime =
      "#0I11    1.0000   1.0000   1.0000   1.0000   0.0000   0.0000       15   0.5000   0.0000   0.0000"
      "   0.0000   0.0000   0.0000   0.0000   1.0000   1.0000   0.0000    5.0  -2.0  2.0   5.0  -2.0  2.0  \r\n";
  writeFile(dir / "0BatchLog.INP", noSamplingTime + "#1I11  1 1 1 1 1 0 10  0.05 0 0 0 0 0 0 1 1 0\r\n" + noSamplingTime);
  LoopsimRun run = runLoopsimIn(dir, "run", "idle\ntype 0batchlog.inp\\r\nidle\nsnap first\nkey Esc\nidle\nsnap last\nkey Enter\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  const std::string why = "Linjen #0I11 er sprunget over: T skal være større end 0";
  EXPECT_TRUE(holds(run.text("first.txt"), why)) << run.text("first.txt");
  EXPECT_TRUE(holds(run.text("first.txt"), "1. ordens integral proces"));
  EXPECT_TRUE(holds(run.text("last.txt"), why)) << run.text("last.txt");
  EXPECT_EQ(run.text("final.txt"), readFile(expected / "closing.txt"));
}

TEST(LoopsimFiles, StartQuestionRefusesAMissingFileAFolderAndAnInputWhileRecording) {
  std::filesystem::path dir = freshDir("loopsim-start");
  writeFile(dir / "old.inp", "");
  std::filesystem::create_directory(dir / "lessons");
  LoopsimRun run = runLoopsimIn(dir, "run", R"(idle
type missing.mac\r
idle
snap missing
type \rlessons\r
idle
snap folder
type \r.....\rno/such/folder.mac\r
idle
snap not-created
type \r.....\rnew.mac\r
idle
type old.inp\r
idle
snap while-recording
type \rq\r
)");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("missing.txt"), "Fejl i filnavn   - tast retur og prøv igen")) << run.text("missing.txt");
  EXPECT_TRUE(holds(run.text("folder.txt"), "Fejl i filnavn   - tast retur og prøv igen")) << run.text("folder.txt");
  EXPECT_TRUE(holds(run.text("not-created.txt"), "Fejl i filnavn")) << run.text("not-created.txt");
  EXPECT_TRUE(holds(run.text("while-recording.txt"), "Macroinput kan ikke bruges mens der optages macro")) << run.text("while-recording.txt");
  EXPECT_EQ(run.text("sound.log"), "bell\nbell\nbell\nbell\n");
  EXPECT_EQ(readFile(dir / "new.mac"), std::string("\x01\x02MACRO\x02\x01\r\n\x03\x03\x03\x03\r\n"));
}

// Danish letters typed in a file name stand in UTF-8 on the disk, and a macro named in UTF-8
// outside the kit plays back.
TEST(LoopsimFiles, DanishFileNamesStandInUtf8) {
  std::filesystem::path dir = freshDir("loopsim-names");
  writeFile(dir / "Lærer.mac", pauseMacro);
  LoopsimRun recording = runLoopsimIn(dir, "record", "idle\ntype .....\\rMåling.mac\\r\nidle\ntype \\rq\\r\n");
  ASSERT_EQ(recording.result.exitCode, 0) << recording.result.errorOutput;
  EXPECT_EQ(readFile(dir / "Måling.mac"), std::string("\x01\x02MACRO\x02\x01\r\n\x03\x03\x03\x03\r\n"));

  LoopsimRun playback = runLoopsimIn(dir, "play", "idle\ntype Lærer.mac\\r\nidle\nsnap paused\nkey Ctrl-C\nwait 500\n");
  ASSERT_EQ(playback.result.exitCode, 0) << playback.result.errorOutput;
  EXPECT_TRUE(holds(playback.text("paused.txt"), "1. ordens integral proces")) << playback.text("paused.txt");
}

}  // namespace
}  // namespace e2e
