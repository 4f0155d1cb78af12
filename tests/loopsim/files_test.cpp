// The graph-data log and the batch log as files in the working directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "loopsim/batch_log.h"
#include "loopsim/controller.h"
#include "loopsim/graph_log.h"
#include "loopsim/macro.h"
#include "loopsim/parameter_line.h"
#include "loopsim/process.h"
#include "pc/cp865.h"
#include "tests/full_disk.h"
#include "tests/loopsim/file_fixture.h"

namespace loopsim {
namespace {

// Writes graph logs and batch logs into a scratch working directory and checks the bytes on disk
// and the texts of the status line. A process type is chosen first, because its character begins
// the file name. Where appendBatchLog puts a system depends on the shared macro unit: into the
// batch log when it is idle, into the macro while recording, nowhere while playing. Failures are
// provoked by a removed directory or a disk without room.
const std::filesystem::path data = std::filesystem::path(LABKIT_SOURCE_DIR) / "tests" / "loopsim" / "data";

class Files : public InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    // The macro unit outlives a test, and a recording left on would send batch log entries into
    // the macro instead of the batch log.
    resetMacro();
    s = std::make_unique<LoopSystem>();
  }
  void TearDown() override {
    resetMacro();
    InWorkDir::TearDown();
  }
  // A system as a run starts it, with the defaults of its process.
  void choose(char processType) {
    // The type goes in before the defaults, which depend on it, and the converters start last so
    // that they take up the settings just made.
    s->processType = processType;
    setProcessDefaults(*s);
    startConverters(*s);
  }
  // Files cannot be created where the working directory has gone.
  void loseWorkDir() { std::filesystem::remove_all(dir); }
  std::unique_ptr<LoopSystem> s;
};

TEST_F(Files, GraphLogOfAKnownSystemAndTheEnlargedWindow) {
  // An integrator under P control: the error falls by 0.4 of itself every sample.
  choose('1');
  s->Kp = 0.4;
  s->samples = 3;
  s->firstSample = 2;
  writeGraphLog(*s);
  EXPECT_EQ(readWholeFile("1Log0000.PRN"), readWholeFile(data / "integral-p.PRN"));
  EXPECT_EQ(statusTexts(), (std::vector<std::string>{"LOG for graf skrives til 1Log0000.PRN", "LOG for graf er gemt i 1Log0000.PRN"}));
  // The log runs from the first sample to the end of the window, and the window is enlarged to
  // match: 2 + 3 gives 5 samples, starting at 0.
  EXPECT_EQ(s->firstSample, 0);
  EXPECT_EQ(s->samples, 5);
}

TEST_F(Files, GraphLogLinesReachTheEndOfTheWindow) {
  choose('0');
  s->firstSample = 20;
  s->samples = 30;
  writeGraphLog(*s);
  std::istringstream log(readWholeFile("0Log0000.PRN"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Four heading lines come before one line per sample, and the window 20 + 30 ends at sample 50.
  // The number is right-aligned in nine columns with a comma behind it, hence the ten characters
  // compared.
  ASSERT_EQ(lines.size(), 4u + 50u);
  EXPECT_EQ(lines[4].substr(0, 10), "        1,");
  EXPECT_EQ(lines.back().substr(0, 10), "       50,");
  EXPECT_EQ(s->firstSample, 0);
  EXPECT_EQ(s->samples, 50);
}

TEST_F(Files, GraphLogTakesTheNextFreeNameWhateverTheCaseOfTheTakenOnes) {
  choose('G');
  writeWholeFile("glog0000.prn", "");
  writeGraphLog(*s);
  writeGraphLog(*s);
  EXPECT_TRUE(std::filesystem::exists("GLog0001.PRN"));
  EXPECT_TRUE(std::filesystem::exists("GLog0002.PRN"));
  EXPECT_FALSE(std::filesystem::exists("GLog0000.PRN"));
}

TEST(LogNames, FirstFreeNumberWithLeadingZeros) {
  // Stands in for the directory: the four digits after the prefix decide, and numbers below the
  // given one are taken. With 3, numbers 0 to 2 are found and 0003 is free.
  auto takenBelow = [](int free) {
    return [free](const std::string& name) {
      int k = std::stoi(name.substr(4, 4));
      return k < free ? LookupResult::Found : LookupResult::NotFound;
    };
  };
  EXPECT_EQ(freeLogName("0Log", takenBelow(0)), "0Log0000.PRN");
  EXPECT_EQ(freeLogName("0Log", takenBelow(3)), "0Log0003.PRN");
  EXPECT_EQ(freeLogName("0Log", takenBelow(9999)), "0Log9999.PRN");
  EXPECT_EQ(freeLogName("0Log", takenBelow(logNames)), std::nullopt);
  // A failed lookup does not count as a free name: the search ends without a result, just as when
  // the numbers up to 9999 are used up.
  EXPECT_EQ(freeLogName("0Log", [](const std::string&) { return LookupResult::Failed; }), std::nullopt);
}

TEST_F(Files, GraphLogWithEveryNameTakenTellsSo) {
  choose('0');
  for (int k = 0; k < logNames; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "0Log%04d.PRN", k);
    writeWholeFile(name, "");
  }
  writeGraphLog(*s);
  EXPECT_EQ(lastStatus(), "LOG kan ikke dannes, alle 0Log0000.PRN til 0Log9999.PRN er brugt");
  EXPECT_EQ(s->samples, 15);  // nothing was recomputed
}

TEST_F(Files, GraphLogThatCannotBeCreated) {
  choose('0');
  loseWorkDir();
  writeGraphLog(*s);
  EXPECT_EQ(lastStatus(), "LOG kan ikke dannesder kan ikke skrives til 0Log0000.PRN");
}

// On a full disk the new file cannot take its first lines: nothing is left of it, so that the next
// log takes the same name and the next batch log starts with its header.
TEST_F(Files, FailedFirstWritesLeaveNoFile) {
  labtest::FullDisk disk(dir / "full");
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  std::filesystem::current_path(disk.dir());
  choose('0');
  writeGraphLog(*s);
  EXPECT_EQ(lastStatus(), "LOG kan ikke dannesder kan ikke skrives til 0Log0000.PRN");
  appendBatchLog(*s);
  EXPECT_EQ(statusTexts().back(), "Systemparametre kan ikke gemmes i filen: 0BatchLog.INP");
  EXPECT_FALSE(std::filesystem::exists("0Log0000.PRN"));
  EXPECT_FALSE(std::filesystem::exists("0BatchLog.INP"));

  // With the filler gone there is room again. The header comes out first because the failed
  // attempt left no empty file, which would have been appended to without a header.
  std::filesystem::remove(".filler");
  appendBatchLog(*s);
  EXPECT_EQ(readWholeFile("0BatchLog.INP"), parameterHeaderLine() + "\r\n" + parameterLine(*s) + "\r\n");
  // Leave the disk's directory before the FullDisk object is destroyed at the end of the test.
  std::filesystem::current_path(dir);
}

TEST_F(Files, TwoBatchLogEntriesInARowOnANewProcessType) {
  choose('0');
  appendBatchLog(*s);
  EXPECT_EQ(statusTexts(), (std::vector<std::string>{"Systemparametre gemmes i filen: 0BatchLog.INP",
                                                     "Systemparametre er nu gemt i filen: 0BatchLog.INP"}));
  s->Kp = 0.25;
  appendBatchLog(*s);
  EXPECT_EQ(statusTexts()[2], pc::toCp865("Systemparametre tilföjes i filen: 0BatchLog.INP"));
  // Keep the second line, then set Kp back to 0 to rebuild the first one from the same record. The
  // file holds the header once, then both lines in the order written.
  std::string line = parameterLine(*s);
  s->Kp = 0;
  EXPECT_EQ(readWholeFile("0BatchLog.INP"), parameterHeaderLine() + "\r\n" + parameterLine(*s) + "\r\n" + line + "\r\n");
  // The parameter display follows.
  EXPECT_EQ(pc::video().drawnTexts.back().text, "PulsTid   1  ");
}

TEST_F(Files, BatchLogInOtherCaseIsAppendedTo) {
  choose('1');
  writeWholeFile("1batchlog.inp", "old\r\n");
  appendBatchLog(*s);
  EXPECT_EQ(readWholeFile("1batchlog.inp"), "old\r\n" + parameterLine(*s) + "\r\n");
  EXPECT_FALSE(std::filesystem::exists("1BatchLog.INP"));
}

// Batch logs written by other DOS programs: the new line starts a line of its own and goes before
// the end-of-file mark, so that playback finds both systems.
TEST_F(Files, BatchLogLineIsAppendedAsALineOfItsOwn) {
  choose('0');
  s->Kp = 0.25;
  std::string old = parameterLine(*s);
  s->Kp = 0;
  // Contents before and after one append. A missing line end is completed: a lone CR gains its LF,
  // a lone LF stays as it is, and the mark 0x1a moves behind the new line. An empty file that
  // already exists gets no header.
  struct Case {
    std::string before, after;
  } cases[] = {
      {"", parameterLine(*s) + "\r\n"},
      {old, old + "\r\n" + parameterLine(*s) + "\r\n"},
      {old + "\x1a", old + "\r\n" + parameterLine(*s) + "\r\n\x1a"},
      {old + "\r\n\x1a", old + "\r\n" + parameterLine(*s) + "\r\n\x1a"},
      {old + "\r\n", old + "\r\n" + parameterLine(*s) + "\r\n"},
      {old + "\r", old + "\r\n" + parameterLine(*s) + "\r\n"},
      {old + "\n", old + "\n" + parameterLine(*s) + "\r\n"},
  };
  for (const Case& c : cases) {
    writeWholeFile("0BatchLog.INP", c.before);
    appendBatchLog(*s);
    EXPECT_EQ(readWholeFile("0BatchLog.INP"), c.after) << c.before;
    EXPECT_EQ(lastStatus(), "Systemparametre er nu gemt i filen: 0BatchLog.INP");
  }
  // Reads the file left by the last case, where a bare LF separates the two systems. Kp comes back
  // as 0.25 and 0, which to_string prints with six decimals.
  TextFile file = openForReading("0BatchLog.INP");
  std::string skipped, kps;
  while (readParameterLine(file, *s, skipped)) kps += std::to_string(s->Kp) + " ";
  EXPECT_EQ(kps, "0.250000 0.000000 ");
}

TEST_F(Files, BatchLogThatCannotBeWritten) {
  choose('0');
  loseWorkDir();
  appendBatchLog(*s);
  EXPECT_EQ(lastStatus(), "Systemparametre kan ikke gemmes i filen: 0BatchLog.INP");
}

TEST_F(Files, WhileRecordingTheSystemGoesIntoTheMacro) {
  choose('0');
  ASSERT_TRUE(startRecording("lesson.mac"));
  appendBatchLog(*s);
  EXPECT_EQ(statusTexts(), (std::vector<std::string>{"Systemparametre gemmes i macrofil", "Systemparametre er nu gemt i macrofil"}));
  closeMacro();
  EXPECT_EQ(readWholeFile("lesson.mac"), std::string("\x01\x02MACRO\x02\x01\r\n") + "\x16\x18[\x1f\x1f\r\n" +
                                             parameterHeaderLine() + "\r\n" + parameterLine(*s) + "\r\n" +
                                             "\x03\x03\x03\x03\r\n");
  EXPECT_FALSE(std::filesystem::exists("0BatchLog.INP"));
}

TEST_F(Files, SystemThatCannotGoIntoTheMacroEndsTheRecording) {
  labtest::FullDisk disk(dir / "full");
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  choose('0');
  ASSERT_TRUE(startRecording("lesson.mac"));
  // The recording starts on a disk with room so that the signature gets through; swapping the file
  // afterwards makes the system itself the write that fails.
  macroUnit().file = createFile((disk.dir() / "lesson.mac").string());
  appendBatchLog(*s);
  EXPECT_EQ(statusTexts(), (std::vector<std::string>{"Systemparametre gemmes i macrofil", recordingStopped}));
  EXPECT_FALSE(macroUnit().recording);
}

// A disk that fills while systems go into the macro: the recording ends after the last whole one,
// with the end line, and plays back each system it kept.
TEST_F(Files, MacroCutByAFullDiskEndsOnItsLastWholeSystemAndPlaysBack) {
  labtest::FullDisk disk(dir / "full", 1);
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  const std::filesystem::path macro = disk.dir() / "lesson.mac";
  choose('0');
  ASSERT_TRUE(startRecording(macro.string()));
  int tries = 0;
  while (macroUnit().recording && ++tries < 50) appendBatchLog(*s);
  ASSERT_FALSE(macroUnit().recording);
  EXPECT_EQ(statusTexts().back(), recordingStopped);
  closeMacro();

  const std::string signature = std::string(macroSignature) + "\r\n";
  const std::string system = "\x16\x18[\x1f\x1f\r\n" + parameterHeaderLine() + "\r\n" + parameterLine(*s) + "\r\n";
  const std::string end = "\x03\x03\x03\x03\r\n";
  const std::string text = readWholeFile(macro);
  // What remains after the signature (11 bytes) and the end line (6 bytes) is divided by the size
  // of one system. The division drops a remainder, so a partly written system shows up in the text
  // comparison below.
  const std::size_t kept = (text.size() - signature.size() - end.size()) / system.size();
  EXPECT_GE(kept, 1u);
  std::string whole = signature;
  for (std::size_t i = 0; i < kept; ++i) whole += system;
  EXPECT_EQ(text, whole + end);
  EXPECT_LE(text.size(), labtest::FullDisk::pageSize);

  ASSERT_TRUE(openInput(macro.string()));
  std::size_t played = 0;
  // The comma runs nextSystem before the type is tested. Once the macro has no further system the
  // type is no longer '0', which ends the count.
  for (LoopSystem next; nextSystem(next), next.processType == '0';) ++played;
  EXPECT_EQ(played, kept);
}

TEST_F(Files, WhilePlayingNothingIsWritten) {
  writeWholeFile("play.mac", std::string("\x01\x02MACRO\x02\x01\r\nabc"));
  ASSERT_TRUE(openInput("play.mac"));
  choose('0');
  appendBatchLog(*s);
  EXPECT_EQ(statusTexts(), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists("0BatchLog.INP"));
  EXPECT_EQ(readWholeFile("play.mac"), "\x01\x02MACRO\x02\x01\r\nabc");
}

}  // namespace
}  // namespace loopsim
