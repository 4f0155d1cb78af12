/*
 * Drives startInPlace, which hands the running process over to another program. A start that
 * succeeds does not return, so the runs that get as far as the hand-over happen in a forked child
 * whose standard output is collected through a pipe; the order of cleanups, presenter close and
 * new program is then read from that text. Starts that are refused beforehand run in the test
 * process itself, where the presenter can be compared by address afterwards. The programs are
 * small files, mostly shell scripts, written to a temporary folder that is removed after the test.
 */
#include "pc/exec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "pc/program.h"
#include "pc/settings.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Notes its close on standard output, so that a child's output shows the order of the hand-over.
class NotingPresenter final : public Presenter {
 public:
  void show(const VideoAdapter&) override {}
  void gather(InputWait, int) override {}
  void beep(int, int) override {}
  void bell() override {}
  // The note goes out by a plain write with no stdio buffer, so it is in the pipe before the
  // process image is replaced; buffered text would be lost at that moment.
  void close() override { note("presenter closed\n"); }
  static void note(std::string_view text) { (void)!::write(STDOUT_FILENO, text.data(), text.size()); }
};

struct ChildRun {
  std::string output;
  // Stays -1 when the pipe cannot be made, and is -1 again when the child was ended by a signal,
  // so neither can pass for an exit status of 0 to 255.
  int exitCode = -1;
};

// Runs body in a child process whose standard output is collected; its return value is the exit code.
template <class Body>
ChildRun inChild(Body body) {
  int out[2];
  if (::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  // The child leaves by _exit, so exit handlers and unflushed stdio text inherited from the test
  // runner do not run or appear a second time. When body starts another program that line is not
  // reached, and the status is the new program's.
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::_exit(body());
  }
  ::close(out[1]);
  ChildRun run;
  char buffer[256];
  // read gives 0 once no write end is open, which is why the parent closed its own first;
  // otherwise this loop would never end. Emptying the pipe before waitpid also lets a child write
  // more than the pipe holds.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class StartInPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("labkit-exec-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The mode is set after the writing, so the umask cannot strip the group or others write bit
  // that a test asks for.
  fs::path makeFile(const std::string& name, const std::string& text, fs::perms perms) {
    fs::path file = dir_ / name;
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, perms);
    return file;
  }

  fs::path dir_;
};

constexpr fs::perms executable = fs::perms::owner_all;
// Read and write for the owner but no execute bit, which is what gets DATA.EXE refused.
constexpr fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(StartInPlaceTest, ReplacesTheProgramAfterItsCleanups) {
  // The file is stored in lower case and asked for as DMM.EXE, so the start depends on the lookup
  // in any case. The script prints $# to show that "one two" arrives as one argument, not split at
  // the space.
  makeFile("dmm.exe", "#!/bin/sh\necho \"dmm started with $# argument: $1\"\n", executable);
  std::string asDosWrites = (dir_ / "DMM.EXE").string();

  ChildRun run = inChild([&] {
    setPresenter(std::make_unique<NotingPresenter>());
    atProgramExit([] { NotingPresenter::note("cleanup\n"); });
    StartFailure f = startInPlace(asDosWrites, {"one two"});
    // Reached when the start failed. The added 100 keeps it apart from the script's own status: an
    // error 2 would end the child with 102.
    return 100 + f.dosError;
  });

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "cleanup\npresenter closed\ndmm started with 1 argument: one two\n");
}

TEST_F(StartInPlaceTest, FailuresFoundFirstLeaveTheProgramAsItWas) {
  fs::create_directory(dir_ / "DIR.EXE");
  makeFile("DATA.EXE", "#!/bin/sh\n", readOnly);
  struct Case {
    std::string name;
    int dosError;
    const char* message;
  };
  // Error 2 covers a missing file as well as a missing folder, 5 a name that exists but cannot be
  // run. data.exe is found as DATA.EXE and then refused for its mode.
  const Case cases[] = {
      {"DMM.EXE", 2, "File not found"},
      {"nowhere/DMM.EXE", 2, "File not found"},
      {"DIR.EXE", 5, "Path/File access error"},
      {"data.exe", 5, "Path/File access error"},
  };
  for (const Case& c : cases) {
    // The plain pointer is kept beside the owning one so that the address can be compared after
    // the refusal: the same presenter must still be installed.
    auto* presenter = new NotingPresenter;
    setPresenter(std::unique_ptr<Presenter>(presenter));
    StartFailure f = startInPlace((dir_ / c.name).string(), {});
    EXPECT_EQ(f.dosError, c.dosError) << c.name;
    EXPECT_EQ(f.message, c.message) << c.name;
    EXPECT_EQ(currentPresenter(), presenter) << c.name;
  }
  setPresenter(nullptr);
}

TEST_F(StartInPlaceTest, AProgramOfAnotherUserOrWritableByOthersIsNotStarted) {
  makeFile("GROUP.EXE", "#!/bin/sh\n", executable | fs::perms::group_write);
  makeFile("OTHERS.EXE", "#!/bin/sh\n", executable | fs::perms::others_write);
  struct Case {
    std::string name;
    std::string message;
  };
  // A vector, because the third case is added just where the chown succeeds; an ordinary user runs
  // the first two.
  std::vector<Case> cases = {
      {"GROUP.EXE", "Path/File access error: GROUP.EXE may be changed by other users, not started"},
      {"OTHERS.EXE", "Path/File access error: OTHERS.EXE may be changed by other users, not started"},
  };
  // Only root can give a file away; another user's file is then refused too.
  fs::path foreign = makeFile("FOREIGN.EXE", "#!/bin/sh\n", executable);
  if (::chown(foreign.c_str(), 54321, 54321) == 0)
    cases.push_back({"FOREIGN.EXE", "Path/File access error: FOREIGN.EXE belongs to user 54321, not started"});
  for (const Case& c : cases) {
    auto* presenter = new NotingPresenter;
    setPresenter(std::unique_ptr<Presenter>(presenter));
    StartFailure f = startInPlace((dir_ / c.name).string(), {});
    EXPECT_EQ(f.dosError, 5) << c.name;
    EXPECT_EQ(f.message, c.message);
    EXPECT_EQ(currentPresenter(), presenter) << c.name;
  }
  setPresenter(nullptr);
}

TEST_F(StartInPlaceTest, AFailedHandOverReopensThePresenter) {
  makeFile("DMM.EXE", "#!/bin/sh\necho started\n", executable);
  makeFile("MZ.EXE", "MZ\x01\x02 no program for this system", executable);
  std::string hugeArgument(200000, 'x');  // longer than one argument may be
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int dosError;
  };
  // Both files pass the checks made beforehand, so the failure comes from the hand-over itself.
  // 200000 bytes is above the 131072 that Linux takes for one argument with 4 KiB pages, and
  // MZ.EXE is neither a script nor a format the system can run.
  const Case cases[] = {
      {"DMM.EXE", {hugeArgument}, 4},
      {"MZ.EXE", {}, 11},
  };
  for (const Case& c : cases) {
    std::string path = (dir_ / c.name).string();
    ChildRun run = inChild([&] {
      ::setenv("LABKIT_SCREEN", "headless", 1);
      ::unsetenv("LABKIT_DUMP");
      ::unsetenv("LABKIT_KEYS");
      // Must follow the changes to the environment and come before the start, so that the
      // presenter is reopened under the headless setting, without a dump folder or key script.
      readProgramSettings();
      setPresenter(std::make_unique<NotingPresenter>());
      atProgramExit([] { NotingPresenter::note("cleanup\n"); });
      StartFailure f = startInPlace(path, c.args);
      NotingPresenter::note(currentPresenter() ? "reopened\n" : "no presenter\n");
      return f.dosError;
    });
    EXPECT_EQ(run.exitCode, c.dosError) << c.name;
    // The cleanups and the close cannot be undone, so they show even though the start failed;
    // "reopened" proves that a presenter is there again when startInPlace returns.
    EXPECT_EQ(run.output, "cleanup\npresenter closed\nreopened\n") << c.name;
  }
}

}  // namespace
}  // namespace pc
