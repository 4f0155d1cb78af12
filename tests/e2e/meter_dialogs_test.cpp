// dmmbar's main menu and settings dialogs, with no meter on the line.
#include <gtest/gtest.h>

#include "tests/e2e/meter_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Row and column count from 1, as on the screen: row 18, column 7 is index 17, offset 6. The row
// must exist and reach the column; a width past its end gives a shorter string. Trailing blanks
// count in the comparison, so an expected text padded with them also shows that no older text is
// left behind it.
std::string field(const std::vector<std::string>& rows, int row, int column, int width) {
  return rows[row - 1].substr(column - 1, width);
}

// One run goes through all the dialogs, and the checks read its snapshots afterwards. Each setting
// stays for the later steps, so the order of the keys matters: OHM, chosen early, is looked for
// again after the port has changed.
TEST(DmmbarDialogs, SettingsReachTheirFields) {
  fs::path dir = freshDir("dmmbar-dialogs");
  RunResult run = runProgram(meterRequest(LABKIT_DMMBAR, dir,
                                          "idle\ntype x\nidle\nsnap main\n"
                                          "type f\nidle\nsnap function\ntype x3\nidle\nsnap ohm\n"
                                          "type z\nidle\nsnap other\n"
                                          "type I\ntype -5\\r\nidle\nsnap negative\ntype 0\\r\nidle\nsnap zero\n"
                                          "type C1\ntype 1\\r\ntype 2\\r\nidle\nsnap limits\ntype C2\nidle\nsnap off\n"
                                          "type O2\nidle\nsnap port\n"
                                          "type L1\ntype A.PRN\\r\ntype 1\nidle\nsnap file\n"
                                          "type L1\ntype no/such/B.PRN\\r\nidle\nsnap bad\n"
                                          "type L2\nidle\nsnap closed\ntype Q\n",
                                          "none"));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  auto snap = [&](const char* name) { return screenRows(dir / "dump" / (std::string(name) + ".txt")); };

  EXPECT_EQ(field(snap("function"), 18, 7, 36), " Function desired ( 1 - 9 ) ?       ");
  EXPECT_EQ(field(snap("function"), 20, 8, 36), "1=DCV        2=ACV       3=OHM      ");
  // The x before the 3 is refused with a beep and the question stays open, so the 3 still answers
  // it.
  EXPECT_EQ(field(snap("ohm"), 6, 25, 15), "OHM            ");
  EXPECT_EQ(field(snap("other"), 18, 7, 20), " Desired activity ? ");

  // After -5 the question is still there, which lets the 0 typed next be taken as its answer.
  EXPECT_EQ(field(snap("negative"), 18, 8, 31), "Interval Time ( S or 1 - 60 ) ?");
  EXPECT_EQ(field(snap("zero"), 7, 25, 15), "0 sec          ");
  EXPECT_EQ(field(snap("zero"), 18, 7, 20), " Desired activity ? ");

  std::vector<std::string> limits = snap("limits");
  EXPECT_EQ(field(limits, 6, 47, 16), "Comparison ; ON ");
  EXPECT_EQ(field(limits, 10, 50, 7), "1      ");
  EXPECT_EQ(field(limits, 10, 66, 7), "2      ");
  // The width of 29 takes in the frame's upright at column 67, so the shorter or longer word must
  // leave it standing.
  EXPECT_EQ(field(snap("off"), 6, 47, 29), "Comparison ; OFF    \xB3        ");

  std::vector<std::string> port = snap("port");
  EXPECT_EQ(field(port, 12, 36, 7), " Com 2 ");
  EXPECT_EQ(field(port, 6, 25, 15), "OHM            ") << "nothing else changes";

  std::vector<std::string> file = snap("file");
  EXPECT_EQ(field(file, 9, 25, 15), "OPEN           ");
  EXPECT_EQ(field(file, 10, 25, 15), "A.PRN          ");
  EXPECT_EQ(field(file, 11, 25, 10), "ON        ");
  EXPECT_TRUE(fs::exists(dir / "A.PRN"));

  std::vector<std::string> bad = snap("bad");
  // A.PRN was open before this; the failed name leaves the state at CLOSE, and the menu is back
  // without the digit that followed A.PRN.
  EXPECT_EQ(field(bad, 9, 25, 15), "CLOSE          ");
  EXPECT_EQ(field(bad, 24, 5, 17), "FILE NOT OPENED: ");
  EXPECT_EQ(field(bad, 18, 7, 20), " Desired activity ? ") << "the program goes on";
  EXPECT_EQ(field(snap("closed"), 9, 25, 15), "CLOSE          ");

  // The whole log is compared, so the interval 0 and the file that could not be opened must stay
  // silent.
  EXPECT_EQ(readFile(dir / "dump" / "sound.log"), "beep 800 250\nbeep 800 250\n") << "function x and interval -5";
}

// Answers longer than their place are taken as far as it reaches and shown as far as their field
// reaches: the frame of the main screen stands as drawn.
TEST(DmmbarDialogs, LongAnswersStayInTheirFields) {
  fs::path dir = freshDir("dmmbar-long-answers");
  RunResult run = runProgram(meterRequest(LABKIT_DMMBAR, dir,
                                          "idle\ntype x\nidle\nsnap main\n"
                                          "type I\ntype 123456789\\r\nidle\nsnap interval\n"
                                          "type C1\ntype -1234567890123456789012345\\r\ntype 98765432109876543210987654\\r\n"
                                          "idle\nsnap limits\n"
                                          "type L1\ntype ABCDEFGHIJKLMNOPQRSTUVWXYZ.PRN\\r\ntype 2\nidle\nsnap file\ntype Q\n",
                                          "none"));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  auto snap = [&](const char* name) { return screenRows(dir / "dump" / (std::string(name) + ".txt")); };
  // Taken before any answer is typed, this screen is the reference for the frame.
  const std::vector<std::string> main = snap("main");
  for (const char* name : {"interval", "limits", "file"}) {
    const std::vector<std::string> rows = snap(name);
    for (int row = 3; row <= 23; ++row)
      for (std::size_t column = 0; column < main[row - 1].size(); ++column) {
        // Line-drawing characters start at 0xB3 in the DOS code pages; lower bytes are text, which
        // may change. Without the cast a signed char would make 0xB3 negative, and every cell
        // would be skipped.
        if (static_cast<unsigned char>(main[row - 1][column]) < 0xB3) continue;
        EXPECT_EQ(rows[row - 1][column], main[row - 1][column]) << name << " at " << row << ", " << column + 1;
      }
  }
  EXPECT_EQ(field(snap("interval"), 7, 25, 15), "1234 sec       ") << "four columns up to the frame";
  EXPECT_EQ(field(snap("limits"), 10, 50, 7), "-123456");
  EXPECT_EQ(field(snap("limits"), 10, 66, 7), "9876543");
  EXPECT_EQ(field(snap("file"), 10, 25, 15), "ABCDEFGHIJKLMNO");
  // The name is cut at W, its 23rd character, so the extension is lost too, while the screen shows
  // only the first 15.
  EXPECT_TRUE(fs::exists(dir / "ABCDEFGHIJKLMNOPQRSTUVW")) << "the 23 columns up to the frame";
}

TEST(DmmbarDialogs, RecordFileWithDanishLettersStandsInUtf8) {
  fs::path dir = freshDir("dmmbar-names");
  RunResult run = runProgram(meterRequest(LABKIT_DMMBAR, dir, "idle\ntype x\nidle\ntype L1\ntype målæøå.prn\\r\ntype 1\nidle\ntype Q\n", "none"));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(fs::exists(dir / "målæøå.prn"));
  // The same name in DOS code page bytes: å is 86, æ is 91, ø is 9B.
  EXPECT_FALSE(fs::exists(dir / "m\x86l\x91\x9b\x86.prn"));
}

}  // namespace
}  // namespace e2e
