// A name that a program opens and that is no regular file (a FIFO, a folder, a link to a device):
// each opener refuses it at once with its own message, and the program still ends on SIGTERM.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct NotAFile {
  const char* label;
  const char* why;  // as the programs that give the reason word it
  // Needs a path that is still free, as mkfifo and create_symlink fail on a name that exists; the
  // test gives each case a folder emptied by freshDir.
  void (*make)(const fs::path& path);
};

// Opening a FIFO for reading normally blocks until a writer comes, and the test never starts one;
// reading /dev/zero never reaches an end. A program that took either for a file could hang before
// its snap.
const NotAFile notFiles[] = {
    {"fifo", "is a FIFO, not a file", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"folder", "is a directory, not a file", [](const fs::path& p) { fs::create_directory(p); }},
    {"dev-zero", "is a device, not a file", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
};

enum class Said { OnScreen, OnStandardError };

struct Opener {
  const char* label;
  const char* program;
  const char* fileName;  // what stands in the folder under the name the keys give
  const char* keys;      // up to the refusal
  std::vector<std::pair<std::string, std::string>> environment;
  Said where;
  std::string message;  // "%" stands for the reason, "@" for the folder
};

// An empty value makes runProgram unset the variable in the child, so iokasse does not inherit the
// cables that program_run.cpp puts in LABKIT_LPT1 to LABKIT_LPT3.
const std::vector<std::pair<std::string, std::string>> iokasseBench = {
    {"LABKIT_IOBOX", ""}, {"LABKIT_LPT1", ""}, {"LABKIT_LPT2", ""}, {"LABKIT_LPT3", ""}, {"LABKIT_LPT4", ""}};

std::vector<Opener> openers() {
  auto iokasse = [](std::vector<std::pair<std::string, std::string>> more) {
    more.insert(more.end(), iokasseBench.begin(), iokasseBench.end());
    return more;
  };
  // A message without "%" has to appear unchanged for all three kinds of name; one with "%" also
  // has to give the reason that fits the kind.
  return {
      {"iokasse-recorder", LABKIT_IOKASSE, "REC.DAT", "type 1\nidle\ntype R\nidle\ntype rec.dat\\r100\\r\n",
       iokasse({{"LABKIT_IOBOX_DA", ""}}), Said::OnScreen, "File Not Found !"},
      {"iokasse-da-record", LABKIT_IOKASSE, "DA.TXT", "", iokasse({{"LABKIT_IOBOX_DA", "@/DA.TXT"}}),
       Said::OnStandardError, "LABKIT_IOBOX_DA: @/DA.TXT: %"},
      {"dmmbar-record-file", LABKIT_DMMBAR, "FIFO.PRN", "type x\nidle\ntype L1\ntype FIFO.PRN\\r\n",
       {{"LABKIT_COM1", "none"}, {"LABKIT_PRINTER", "@/printer.txt"}}, Said::OnScreen,
       "FILE NOT OPENED: FIFO.PRN: %"},
      {"loopsim-macro-input", LABKIT_LOOPSIM, "fifo.mac", "type fifo.mac\\r\n", {{"LABKIT_LOOPSIM_HOOKS", ""}},
       Said::OnScreen, "Fejl i filnavn"},
      {"loopsim-macro-recording", LABKIT_LOOPSIM, "fifo.mac", "type .....\\r\nidle\ntype fifo.mac\\r\n",
       {{"LABKIT_LOOPSIM_HOOKS", ""}}, Said::OnScreen, "Fejl i filnavn"},
      {"loopsim-batch-log", LABKIT_LOOPSIM, "0BatchLog.INP", "type \\r\nidle\ntype 0in\nidle\ntype w\n",
       {{"LABKIT_LOOPSIM_HOOKS", ""}}, Said::OnScreen, "Systemparametre kan ikke gemmes i filen: 0BatchLog.INP"},
  };
}

// Each loop searches from the start again after a replacement, so why must hold no "%" and dir no
// "@", or it would not end. With the FIFO's reason, "FILE NOT OPENED: FIFO.PRN: %" becomes "FILE
// NOT OPENED: FIFO.PRN: is a FIFO, not a file".
std::string filledIn(std::string text, const std::string& why, const fs::path& dir) {
  for (std::size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, why);
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.string());
  return text;
}

TEST(OpenedNames, EachOpenerRefusesWhatIsNoFileAndTheProgramEndsOnSigterm) {
  for (const Opener& opener : openers()) {
    for (const NotAFile& notFile : notFiles) {
      SCOPED_TRACE(std::string(opener.label) + " at a " + notFile.label);
      fs::path dir = freshDir(std::string("opened-names-") + opener.label + "-" + notFile.label);
      notFile.make(dir / opener.fileName);
      // The snap follows the opener's keys, and its file is runProgram's cue to send SIGTERM. The
      // wait of 30 s outlasts the 15 s time limit, so a script that merely runs out cannot pass
      // for an end on the signal.
      writeFile(dir / "keys.txt", std::string("idle\n") + opener.keys + "idle\nsnap refused\nwait 30000\n");
      RunRequest request;
      request.program = opener.program;
      request.environment = {{"LABKIT_SCREEN", "headless"},
                             {"LABKIT_KEYS", (dir / "keys.txt").string()},
                             {"LABKIT_DUMP", (dir / "dump").string()},
                             {"LABKIT_GRAPHICS", ""}};
      for (const auto& [name, value] : opener.environment) request.environment.push_back({name, filledIn(value, "", dir)});
      request.workDir = dir;
      request.timeLimitMs = 15000;
      request.signal = SIGTERM;
      request.signalWhenWritten = dir / "dump" / "refused.txt";
      RunResult run = runProgram(request);
      // That is 143. runProgram sets exitCode only after a normal exit, so the program has to
      // catch SIGTERM and exit by itself.
      EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.errorOutput;
      // If refused.txt never appears, no signal is sent and runProgram leaves this time unset when
      // the limit kills the program.
      EXPECT_GE(run.endedAfterSignalMs, 0) << "the program got as far as the refusal";
      EXPECT_LT(run.endedAfterSignalMs, 1000);
      const std::string message = filledIn(opener.message, notFile.why, dir);
      // Either text holds more than the refusal, so the message is searched for in it, not
      // compared with the whole.
      const std::string said =
          opener.where == Said::OnScreen ? readFile(dir / "dump" / "refused.txt") : run.errorOutput;
      EXPECT_NE(said.find(message), std::string::npos) << message << " in:\n" << said;
    }
  }
}

}  // namespace
}  // namespace e2e
