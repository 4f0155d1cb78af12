// voltaris and dmmbar in two processes, joined by a bench cable of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "pc/numtext.h"
#include "tests/e2e/meter_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Output BIOS, COM1, range DC V, then the mode; the run lasts until the test stops it.
std::string voltarisKeys(char mode) { return std::string("type 014") + mode + "\nwait 120000\n"; }

// The two programs share the cable but have a subfolder each, so their key scripts, dumps and
// printer files do not overwrite one another. Names must differ between tests, as both the folder
// and the cable come from them.
struct MeterPair {
  fs::path dir;
  std::string cable;
  BackgroundRun voltaris;
  RunResult dmmbar;

  explicit MeterPair(const std::string& name)
      : dir(freshDir(name)), cable(meterCable(name)) {}
  // A failed ASSERT leaves the test body early; the destructor still ends voltaris, which would
  // otherwise wait on for up to two minutes.
  ~MeterPair() { stopBackground(voltaris); }

  void startVoltaris(char mode) {
    voltaris = startInBackground(meterRequest(LABKIT_VOLTARIS, dir / "voltaris", voltarisKeys(mode), cable));
    // Its dialogs take no time; this lets it reach the run before the first request.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  RunRequest dmmbarRequest(const std::string& keys) { return meterRequest(LABKIT_DMMBAR, dir / "dmmbar", keys, cable); }
  std::vector<std::string> screen(const std::string& snap) {
    return screenRows(dir / "dmmbar" / "dump" / (snap + ".txt"));
  }
  std::string file(const std::string& name) { return readFile(dir / "dmmbar" / name); }
};

std::vector<int> numbersOf(const std::vector<TableRow>& table) {
  std::vector<int> numbers;
  for (const TableRow& row : table) numbers.push_back(row.number);
  return numbers;
}

// Both ends are included, and the result is empty when last is below first.
std::vector<int> numbersFrom(int first, int last) {
  std::vector<int> numbers;
  for (int i = first; i <= last; ++i) numbers.push_back(i);
  return numbers;
}

// With the interval at S each Y takes one reading; with 1 they come by themselves. Both kinds go
// to screen, file and printer, and the three are then compared reading by reading.
TEST(MeterLink, RequestModeSingleAndTimedReadingsReachScreenFileAndPrinter) {
  MeterPair pair("request");
  pair.startVoltaris('0');
  pair.dmmbar = runProgram(pair.dmmbarRequest(
      "idle\ntype x\n"
      "type P1\ntype L1\ntype TEST.PRN\\r\ntype 2\n"
      "type IS\\r\ntype R\n"
      "type Y\nwait 2500\ntype Y\nwait 2500\nsnap single\ntype N\n"
      "type I1\\r\ntype R\nwait 4500\nsnap timed\ntype N\n"
      "idle\nsnap menu\ntype Q\n"));
  ASSERT_EQ(pair.dmmbar.exitCode, 0) << pair.dmmbar.errorOutput;

  std::vector<TableRow> single = readingTable(pair.screen("single"));
  EXPECT_EQ(numbersOf(single), numbersFrom(1, 2));
  std::vector<TableRow> timed = readingTable(pair.screen("timed"));
  ASSERT_FALSE(timed.empty());
  // Numbering runs on from the single readings into the timed ones, so the bottom row's number is
  // the count of all readings.
  int readings = timed.back().number;
  EXPECT_GE(readings, 4) << "two single readings and at least two timed ones in 4.5 s";
  // The table has room for five rows and shows the newest. With 6 readings and 5 rows the numbers
  // must be 2 to 6.
  EXPECT_EQ(numbersOf(timed), numbersFrom(readings - static_cast<int>(timed.size()) + 1, readings));
  EXPECT_EQ(pair.screen("menu")[17].substr(6, 20), " Desired activity ? ");

  for (const TableRow& row : timed) EXPECT_TRUE(fitsShape(row.value, "-~.~~~~")) << row.value;

  std::vector<std::string> records = dosLines(pair.file("TEST.PRN"));
  // The file has a heading line before its records, the printer has none. Reading n is therefore
  // records[n] but printed[n - 1].
  ASSERT_EQ(records.size(), static_cast<std::size_t>(readings) + 1);
  EXPECT_EQ(records[0], "\"DC VOLTAGE (V)- V  \"");
  std::vector<std::string> printed = dosLines(pair.file("printer.txt"));
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(readings));
  for (const std::string& line : printed) EXPECT_TRUE(fitsShape(line, "??#      ##:##:##  - ~.~~~~  V  ")) << line;
  for (const TableRow& row : timed) {
    EXPECT_EQ(records[row.number], "\"" + row.value + "\"") << row.number;
    EXPECT_EQ(std::stoi(printed[row.number - 1].substr(0, 3)), row.number);
    // The printer puts a blank between sign and digits, so the digits start at index 21; substr(1)
    // drops the sign from the screen's value to match.
    EXPECT_EQ(printed[row.number - 1].substr(21, 6), row.value.substr(1)) << row.number;
  }
}

// The frame text of the k-th continuous reading of a volt range.
std::string sineValue(int k) { return pc::formatReal(10 * std::sin(k * 0.17453292519940078), 6, 4).substr(0, 6); }

// Readings come more slowly than the meter's steps, so steps may be skipped, but the order must
// hold.
TEST(MeterLink, ContinuousModeReadingsFollowTheSine) {
  MeterPair pair("continuous");
  pair.startVoltaris('1');
  pair.dmmbar = runProgram(pair.dmmbarRequest(
      "idle\ntype x\ntype L1\ntype TEST.PRN\\r\ntype 2\ntype I1\\r\ntype R\nwait 5000\ntype N\nidle\ntype Q\n"));
  ASSERT_EQ(pair.dmmbar.exitCode, 0) << pair.dmmbar.errorOutput;

  std::vector<std::string> records = dosLines(pair.file("TEST.PRN"));
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records[0], "\"DC VOLTAGE (V)- V  \"");
  int lastStep = -1;
  for (std::size_t i = 1; i < records.size(); ++i) {
    // The search starts after the last match, so a repeated or older value is not accepted. Equal
    // values on both flanks are told apart by this: steps 8 and 10 both give 9.8481, and after
    // step 8 the same text can only match step 10. The 36 steps make one full turn of the sine,
    // and all the readings must fall within it.
    int step = lastStep + 1;
    while (step < 36 && "\" " + sineValue(step) + "\"" != records[i]) ++step;
    ASSERT_LT(step, 36) << records[i] << " is no later step of the sine than step " << lastStep;
    lastStep = step;
  }
}

TEST(MeterLink, StoppedMeterGivesCommunicationFailureAndEscBringsTheMenu) {
  MeterPair pair("stopped");
  pair.startVoltaris('0');
  // The second of waiting after the "answered" snap gives the stopper thread time to end voltaris
  // before the next Y asks for a reading.
  RunRequest dmmbar = pair.dmmbarRequest(
      "idle\ntype x\ntype IS\\r\ntype R\ntype Y\nwait 2500\nsnap answered\nwait 1000\n"
      "type Y\nwait 3000\nsnap failure\ntype x\nsnap still\nkey Esc\nidle\nsnap menu\ntype Q\n");
  // runProgram blocks until dmmbar has ended, so another thread has to watch for the dump. The
  // deadline lets the thread finish, and the join below return, even if the dump never appears.
  std::thread stopper([&] {
    fs::path answered = pair.dir / "dmmbar" / "dump" / "answered.txt";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(answered) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stopBackground(pair.voltaris);
  });
  pair.dmmbar = runProgram(dmmbar);
  // Joined before the first ASSERT: returning with the thread still joinable would end the whole
  // test program. After the join pair.voltaris is also this thread's alone again, its pid already
  // -1, so the destructor has nothing left to kill.
  stopper.join();
  ASSERT_EQ(pair.dmmbar.exitCode, 0) << pair.dmmbar.errorOutput;

  EXPECT_EQ(numbersOf(readingTable(pair.screen("answered"))), numbersFrom(1, 1));
  // The second snap follows a typed x: a key other than Esc must not take the message away.
  for (const char* snap : {"failure", "still"}) {
    std::vector<std::string> rows = pair.screen(snap);
    EXPECT_EQ(rows[17].substr(7, 22), "COMMUNICATION FAILURE.") << snap;
    EXPECT_EQ(rows[18].substr(7, 16), "ESC TO CONTINUE.") << snap;
    EXPECT_EQ(rows[13].substr(34, 4), "BUSY") << snap;
    EXPECT_EQ(numbersOf(readingTable(rows)), numbersFrom(1, 1)) << "the failed reading is not counted";
  }
  std::vector<std::string> menu = pair.screen("menu");
  EXPECT_EQ(menu[17].substr(6, 20), " Desired activity ? ");
  EXPECT_EQ(menu[18].substr(8, 10), "F=Function");
}

}  // namespace
}  // namespace e2e
