#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/e2e/picture_compare.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

const std::filesystem::path expected = std::filesystem::path(LABKIT_E2E_DIR) / "expected" / "dmmintro";

// A busy-wait unit of 2 µs: a short pause lasts 11 ms and a long one 110 ms, so that the moving
// name takes 1617 ms from its first pause, each logo frame 110 ms and the whole show 5907 ms.
constexpr const char* quickUnit = "2000";
constexpr std::chrono::milliseconds wholeShow{5907};
constexpr const char* noWait = "0";

struct IntroRun {
  RunResult result;
  std::filesystem::path dir;
  std::chrono::milliseconds took{};
  std::filesystem::path dump() const { return dir / "dump"; }
  std::string finalTexts() const { return readFile(dump() / "final.txt"); }
};

struct IntroSetup {
  std::string script{};
  const char* busyUnit = noWait;
  std::string dmmExe{};  // written as DMM.EXE in the run's folder when not empty
  mode_t dmmExeMode = 0755;
  const char* graphics = "";
};

// Runs dmmintro headless in a fresh folder of its own.
IntroRun runIntro(const std::string& name, const IntroSetup& setup) {
  IntroRun run{{}, freshDir("dmmintro-" + name)};
  writeFile(run.dir / "keys.txt", setup.script);
  if (!setup.dmmExe.empty()) {
    writeFile(run.dir / "DMM.EXE", setup.dmmExe);
    chmod((run.dir / "DMM.EXE").c_str(), setup.dmmExeMode);
  }
  RunRequest request;
  request.program = LABKIT_DMMINTRO;
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (run.dir / "keys.txt").string()},
                         {"LABKIT_DUMP", run.dump().string()},
                         {"LABKIT_BUSY_UNIT_NS", setup.busyUnit},
                         {"LABKIT_GRAPHICS", setup.graphics}};
  request.workDir = run.dir;
  const auto start = std::chrono::steady_clock::now();
  run.result = runProgram(request);
  run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The script's clock starts at the first pause: the moving name's first step. The logo's last
// frame stands from 2167 to 2277 ms, and the scroll's first screen from 2277 to 2387 ms, when
// drawing takes no time; a slow build on a busy machine comes later. The program looks at the
// keyboard at every pause, so snaps taken every few milliseconds from before the logo's last frame
// catch each frame that stands for a pause, over nearly two seconds.
constexpr int framesWatched = 60;

TEST(Dmmintro, ShowsEachPhaseAndTheClosingScreen) {
  std::string script = "snap moving-name\nwait 1800\n";
  for (int i = 0; i < framesWatched; ++i) script += "wait 30\nsnap frame" + std::to_string(i) + "\n";
  IntroRun run = runIntro("phases", {.script = script + "type x\n", .busyUnit = quickUnit});
  EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
  expectSamePicture(run.dump() / "moving-name.png", expected / "moving-name.png");
  auto shown = [&](const char* wanted) {
    for (int i = 0; i < framesWatched; ++i)
      if (samePicture(run.dump() / ("frame" + std::to_string(i) + ".png"), expected / wanted)) return true;
    return false;
  };
  EXPECT_TRUE(shown("logo.png")) << "the logo's last frame";
  EXPECT_TRUE(shown("scroll.png")) << "the scroll's first screen";
  expectSamePicture(run.dump() / "final.png", expected / "closing-file-not-found.png");
  EXPECT_EQ(run.result.errorOutput, "File not found\n");
}

TEST(Dmmintro, KeyDuringTheScrollCutsItShort) {
  struct Case {
    const char* name;
    const char* script;
    bool wholeScroll;
  };
  const Case cases[] = {
      {"no-key", "wait 60000\n", true},
      {"key", "wait 3000\ntype x\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntroRun run = runIntro(c.name, {.script = c.script, .busyUnit = quickUnit});
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
    expectSamePicture(run.dump() / "final.png", expected / "closing-file-not-found.png");
    // The counted pauses of the whole show take at least their sum; only a cut scroll ends sooner.
    EXPECT_EQ(run.took >= wholeShow, c.wholeScroll) << run.took.count() << " ms";
  }
}

TEST(Dmmintro, HandsOverToDmmExeInItsPlace) {
  IntroRun run = runIntro("hand-over", {.script = "wait 60000\n",
                                        .dmmExe = "#!/bin/sh\n"
                                                  "echo \"DMM.EXE started with $# arguments\" >&2\n"
                                                  "exit 7\n"});
  EXPECT_EQ(run.result.exitCode, 7) << run.result.errorOutput;
  EXPECT_EQ(run.result.errorOutput, "DMM.EXE started with 0 arguments\n");
  expectSamePicture(run.dump() / "final.png", expected / "closing.png");
}

TEST(Dmmintro, StartFailureIsWrittenBelowTheClosingScreen) {
  struct Case {
    const char* name;
    const char* dmmExe;
    const char* message;
  };
  const Case cases[] = {
      {"missing", "", "File not found"},
      {"not-runnable", "#!/bin/sh\nexit 0\n", "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntroRun run = runIntro(c.name, {.script = "wait 60000\n", .dmmExe = c.dmmExe, .dmmExeMode = 0644});
    EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
    EXPECT_EQ(run.result.errorOutput, std::string(c.message) + "\n");
    const std::string texts = run.finalTexts();
    EXPECT_TRUE(contains(texts, "8 176 3 Loading D.M.M communication main menu\n")) << texts;
    EXPECT_TRUE(texts.ends_with("\n0 184 3 " + std::string(c.message) + "\n")) << texts;
  }
}

// A refusal longer than the 40 columns goes on in the next row at a blank, not inside a word.
TEST(Dmmintro, LongStartFailureBreaksAtABlank) {
  IntroRun run = runIntro("others-may-change", {.script = "wait 60000\n", .dmmExe = "#!/bin/sh\nexit 0\n", .dmmExeMode = 0777});
  EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
  const std::string texts = run.finalTexts();
  EXPECT_TRUE(texts.ends_with("\n0 184 3 Path/File access error: DMM.EXE may be\n"
                              "0 192 3 changed by other users, not started\n"))
      << texts;
}

// The user is nobody (65534), run through setpriv by root; another user is daemon (1). Each case
// builds its folders under a root-owned one of its own: lab, the user's working folder, holding
// DMM.EXE; elsewhere, a folder for targets of links.
struct StrictCase {
  const char* name;
  void (*build)(const std::filesystem::path& top);
  std::string why;  // empty: started
};

constexpr uid_t user = 65534;
constexpr uid_t otherUser = 1;
const std::string dmmExeScript = "#!/bin/sh\necho DMM.EXE started >&2\nexit 7\n";

void ownedFolder(const std::filesystem::path& dir, uid_t owner, mode_t mode) {
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::chown(dir.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(dir.c_str(), mode), 0);
}

void ownedScript(const std::filesystem::path& file, uid_t owner, mode_t mode = 0755) {
  writeFile(file, dmmExeScript);
  ASSERT_EQ(::chown(file.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(file.c_str(), mode), 0);
}

void ownedLink(const std::filesystem::path& target, const std::filesystem::path& link, uid_t owner) {
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

// The user's working folder under top, owned by the user.
std::filesystem::path userLab(const std::filesystem::path& top, mode_t mode = 0755) {
  ownedFolder(top / "lab", user, mode);
  return top / "lab";
}

const StrictCase strictCases[] = {
    {"own-program", [](const auto& top) { ownedScript(userLab(top) / "DMM.EXE", user); }, ""},
    {"root-program", [](const auto& top) { ownedScript(userLab(top) / "DMM.EXE", 0); }, ""},
    {"other-users-program", [](const auto& top) { ownedScript(userLab(top) / "DMM.EXE", otherUser); },
     "DMM.EXE belongs to user 1"},
    {"group-writable-program", [](const auto& top) { ownedScript(userLab(top) / "DMM.EXE", user, 0775); },
     "DMM.EXE may be changed by other users"},
    {"other-users-link-to-own-program",
     [](const auto& top) {
       ownedScript(userLab(top) / "real", user);
       ownedLink("real", top / "lab" / "DMM.EXE", otherUser);
     },
     "the link DMM.EXE belongs to user 1"},
    {"own-link-to-root-program",
     [](const auto& top) {
       ownedFolder(top / "elsewhere", 0, 0755);
       ownedScript(top / "elsewhere" / "real", 0);
       ownedLink(top / "elsewhere" / "real", userLab(top) / "DMM.EXE", user);
     },
     ""},
    {"link-into-other-users-folder",
     [](const auto& top) {
       ownedFolder(top / "elsewhere", otherUser, 0755);
       ownedScript(top / "elsewhere" / "real", user);
       ownedLink("../elsewhere/real", userLab(top) / "DMM.EXE", user);
     },
     "/elsewhere belongs to user 1"},
    {"folder-writable-by-all", [](const auto& top) { ownedScript(userLab(top, 0777) / "DMM.EXE", user); },
     "/lab may be changed by other users"},
    {"folder-above-writable-by-all",
     [](const auto& top) {
       ownedFolder(top, 0, 0777);
       ownedScript(userLab(top) / "DMM.EXE", user);
     },
     "strict-folder-above-writable-by-all may be changed by other users"},
    {"under-a-sticky-folder-of-roots",
     [](const auto& top) {
       ownedFolder(top, 0, 01777);
       ownedScript(userLab(top) / "DMM.EXE", user);
     },
     ""},
};

// As sshd's strict modes check a user's files: the program, a link to it and every folder on the
// way belong to the user or root and are writable by nobody else, or it is not started.
TEST(Dmmintro, ProgramOnlyOfTheUserOrRootIsStarted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to other users and run as one";
  for (const StrictCase& c : strictCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path top = freshDir(std::string("dmmintro-strict-") + c.name);
    c.build(top);
    std::filesystem::path lab = top / "lab";
    std::filesystem::path dump = freshDir(std::string("dmmintro-strict-dump-") + c.name);
    ASSERT_EQ(::chown(dump.c_str(), user, user), 0);
    writeFile(dump / "keys.txt", "wait 60000\n");
    RunRequest request;
    request.program = "setpriv";
    request.arguments = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", LABKIT_DMMINTRO};
    request.environment = {{"LABKIT_SCREEN", "headless"},
                           {"LABKIT_KEYS", (dump / "keys.txt").string()},
                           {"LABKIT_DUMP", (dump / "dump").string()},
                           {"LABKIT_BUSY_UNIT_NS", noWait},
                           {"LABKIT_GRAPHICS", ""}};
    request.workDir = lab;
    RunResult result = runProgram(request);
    if (c.why.empty()) {
      EXPECT_EQ(result.exitCode, 7) << result.errorOutput;
      EXPECT_EQ(result.errorOutput, "DMM.EXE started\n");
    } else {
      EXPECT_EQ(result.exitCode, 1) << result.errorOutput;
      EXPECT_TRUE(contains(result.errorOutput, "Path/File access error: ")) << result.errorOutput;
      EXPECT_TRUE(contains(result.errorOutput, c.why + ", not started")) << result.errorOutput;
    }
  }
}

TEST(Dmmintro, WithoutGraphicsTheRunEnds) {
  IntroRun run = runIntro("no-graphics", {.script = "wait 60000\n", .graphics = "none"});
  EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
  EXPECT_TRUE(contains(run.finalTexts(), "Graphics hardware not detected")) << run.finalTexts();
}

}  // namespace
}  // namespace e2e
