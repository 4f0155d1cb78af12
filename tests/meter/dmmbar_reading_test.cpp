/*
 * Sends meter frames as text through parseMeterFrame and recordReading and checks where a reading
 * ends up: in the value field and table on the screen, in the record file and on the printer. Each
 * test starts with a fresh Dmmbar, a newly drawn main screen and an empty temporary directory, and
 * switches on the outputs it needs through the settings. When an output fails, the fault has to
 * appear on row 24 and the readings have to go on counting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "meter/dmmbar_console.h"
#include "meter/dmmbar_run.h"
#include "meter/dmmbar_screen.h"
#include "pc/cp865.h"
#include "pc/printer.h"
#include "pc/settings.h"
#include "pc/text.h"
#include "tests/full_disk.h"

namespace meter {
namespace {

namespace fs = std::filesystem;

// Rows and columns count from 1 and last is included. The result is UTF-8, so a frame character
// such as │ is one cell but several bytes.
std::string screenText(int row, int first, int last) {
  std::string bytes;
  for (int column = first; column <= last; ++column) bytes += static_cast<char>(pc::readCell(column, row).ch);
  return pc::fromCp865(bytes);
}

// Binary mode keeps each \r\n as written, so the line ends are compared too.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DmmbarReading : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory.
    dir = fs::temp_directory_path() / ("dmmbar_reading_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    pc::textMode();
    drawMainScreen();
  }
  void TearDown() override {
    // The files are closed before their directory is removed.
    closeRecordFile(d.recordFile);
    (void)pc::closePrinter();
    ::unsetenv("LABKIT_PRINTER");
    // Read again once the variable is gone, or the next test would still print to this test's
    // path.
    pc::readProgramSettings();
    fs::remove_all(dir);
  }

  // The time is handed in rather than taken from the clock, so the expected rows can be written
  // out in full.
  void read(const std::string& frame, const std::string& time = "12:00:00") {
    recordReading(d, parseMeterFrame(frame), time);
  }

  Dmmbar d;
  fs::path dir;
};

TEST_F(DmmbarReading, ShowsTheReadingAndScrollsTheTableFromTheSixth) {
  // Five readings fill the table on every second row from 14 to 22; the sixth moves them up, so
  // that row 14 then holds reading 2.
  for (int n = 1; n <= 4; ++n) read("DC-1.2345mV  \r", "12:00:0" + std::to_string(n));
  read("  -1.2345Mohm\r", "12:00:05");
  EXPECT_EQ(screenText(16, 18, 32), "- 1.2345 Mohm  ");
  EXPECT_EQ(screenText(14, 45, 75), "   1 │  12:00:01  │-1.2345 mV  ");
  EXPECT_EQ(screenText(22, 45, 75), "   5 │  12:00:05  │-1.2345 Mohm");

  // The letter O among the digits marks an overflow, shown as OFL in place of a number.
  read("DC 0O.000 V  \r", "12:00:06");
  EXPECT_EQ(screenText(16, 18, 32), "  OFL  V       ");
  EXPECT_EQ(screenText(14, 45, 75), "   2 │  12:00:02  │-1.2345 mV  ");
  EXPECT_EQ(screenText(20, 45, 75), "   5 │  12:00:05  │-1.2345 Mohm");
  // The whole value field is blanked before the new text: nothing of a longer one stays.
  EXPECT_EQ(screenText(22, 45, 76), "   6 │  12:00:06  │ OFL  V     ║");
  EXPECT_EQ(d.run.readingNumber, 6);
}

TEST_F(DmmbarReading, ComparisonResultOnlyWhileComparing) {
  read("DC 1.0000 V  \r");
  EXPECT_EQ(screenText(6, 69, 74), "      ");
  d.settings.comparisonOn = true;
  // Both limits lie outside the passing range: 1.0000 is already LO and 2.0000 already HI. An
  // overflow gets its own result instead of HI.
  d.settings.lowLimitText = "1";
  d.settings.highLimitText = "2";
  struct Case {
    const char* frame;
    const char* shown;
  } cases[] = {{"DC 1.0000 V  \r", " -LO- "}, {"DC 2.0000 V  \r", " -HI- "},
               {"DC 1.5000 V  \r", "-PASS-"}, {"DC 0O.000 V  \r", " -OFL-"}};
  for (const Case& c : cases) {
    read(c.frame);
    EXPECT_EQ(screenText(6, 69, 74), c.shown) << c.frame;
  }
}

TEST_F(DmmbarReading, RecordFileGetsHeaderOnUnitChangeAcrossFiles) {
  d.settings.functionCaption = "DC VOLTAGE (V)";
  d.settings.fileOpen = true;
  // createRecordFile returns a fault, so false means that the file was opened.
  ASSERT_FALSE(createRecordFile(d.recordFile, (dir / "A.PRN").string()));
  read("DC-1.2345 V  \r");
  read("DC 0.5000 V  \r");
  ASSERT_FALSE(createRecordFile(d.recordFile, (dir / "B.PRN").string()));
  d.settings.timeRecording = true;
  read("DC-2.0000 V  \r", "10:11:12");
  read("DC-3.0000mV  \r", "10:11:13");
  closeRecordFile(d.recordFile);
  // The last unit is remembered across files: B.PRN starts without a header because its first
  // reading is in V like the last one in A.PRN, and only the change to mV writes one. The time
  // stands before the value, parted from it by the byte 0x1C.
  EXPECT_EQ(fileText(dir / "A.PRN"), "\"DC VOLTAGE (V)- V  \"\r\n\"-1.2345\"\r\n\" 0.5000\"\r\n");
  EXPECT_EQ(fileText(dir / "B.PRN"),
            "\"10:11:12\x1C-2.0000\"\r\n\"DC VOLTAGE (V)-mV  \"\r\n\"10:11:13\x1C-3.0000\"\r\n");
}

TEST_F(DmmbarReading, RecordFileThatCannotBeWrittenIsClosedAndTheRunGoesOn) {
  labtest::FullDisk disk(dir / "full");
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  d.settings.fileOpen = true;
  // Creating the file still works on the full disk; it is the first record that fails.
  ASSERT_FALSE(createRecordFile(d.recordFile, (disk.dir() / "R.PRN").string()));
  read("DC-1.2345 V  \r");
  EXPECT_FALSE(d.settings.fileOpen);
  EXPECT_EQ(d.recordFile.handle, nullptr);
  EXPECT_EQ(screenText(9, 25, 39), "CLOSE          ");
  EXPECT_NE(screenText(24, 5, 76).find("RECORD FILE CLOSED"), std::string::npos);
  // The second reading still gets its number and its table row, only without a file.
  read("DC-2.0000 V  \r");
  EXPECT_EQ(screenText(16, 45, 48), "   2");
}

// A disk that fills up in the middle of a record takes none of it: the file ends with a whole line.
TEST_F(DmmbarReading, FullDiskLeavesNoRecordCut) {
  labtest::FullDisk disk(dir / "full", 1);
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  d.settings.functionCaption = "DC VOLTAGE (V)";
  d.settings.fileOpen = true;
  ASSERT_FALSE(createRecordFile(d.recordFile, (disk.dir() / "R.PRN").string()));
  // The bound of 1000 ends the loop even if the disk never fills.
  for (int i = 0; i < 1000 && d.settings.fileOpen; ++i) read("DC-1.2345 V  \r");
  ASSERT_FALSE(d.settings.fileOpen);
  EXPECT_NE(screenText(24, 5, 76).find("RECORD FILE CLOSED"), std::string::npos);
  std::string text = fileText(disk.dir() / "R.PRN");
  const std::string header = "\"DC VOLTAGE (V)- V  \"\r\n", record = "\"-1.2345\"\r\n";
  // The file must come within one record of the page size, which shows that space ran out and
  // nothing else stopped the writing.
  ASSERT_GT(text.size(), labtest::FullDisk::pageSize - record.size());
  EXPECT_EQ(text.substr(0, header.size()), header);
  // The header takes 23 bytes and a record 11, so three whole records make 56 and (56 - 23) % 11
  // is 0; a record cut after 5 bytes would leave 5.
  EXPECT_EQ((text.size() - header.size()) % record.size(), 0u) << text.substr(text.size() - 20);
  EXPECT_EQ(text.substr(text.size() - record.size()), record);
}

TEST_F(DmmbarReading, PrinterGetsOneLinePerReadingAndAFaultIsShown) {
  fs::path printer = dir / "printer.txt";
  ::setenv("LABKIT_PRINTER", printer.c_str(), 1);
  pc::readProgramSettings();
  d.settings.printerOn = true;
  read("DC-1.2345mV  \r", "08:09:10");
  read("DC 0O.000 V  \r", "08:09:11");
  // Closed before the file is read, so that both lines have reached it.
  ASSERT_FALSE(pc::closePrinter());
  EXPECT_EQ(fileText(printer), "  1      08:09:10  - 1.2345 mV  \r\n  2      08:09:11    OFL  V  \r\n");

  ::setenv("LABKIT_PRINTER", (dir / "no" / "such" / "dir").c_str(), 1);
  pc::readProgramSettings();
  read("DC-1.0000mV  \r");
  EXPECT_NE(screenText(24, 5, 76).find("PRINTER FAULT"), std::string::npos);
  EXPECT_EQ(d.run.readingNumber, 3);
}

// A fault longer than its row would run on into row 25 and leave its end behind on row 24.
TEST_F(DmmbarReading, LongFaultStaysWithinItsRow) {
  ::setenv("LABKIT_PRINTER", "/dev/full", 1);
  // /dev/full can be opened, but each write to it fails for lack of space, so the fault carries
  // the system's own words.
  pc::readProgramSettings();
  d.settings.printerOn = true;
  read("DC-1.0000mV  \r");
  std::string row = screenText(24, 1, 80);
  // The message has 72 cells from column 5. Its first 34 and last 25 characters are kept and the
  // middle gives way to dots, so that both the kind of fault and its cause stay readable. substr
  // counts bytes, which equal cells here because the row is plain ASCII.
  EXPECT_EQ(row.substr(0, 4 + 34), "    PRINTER FAULT: Device write fault:") << row;
  EXPECT_EQ(row.substr(4 + 72 - 25, 25 + 4), "(No space left on device)    ") << row;
  EXPECT_NE(row.find("..."), std::string::npos) << row;
  EXPECT_EQ(screenText(25, 1, 80), std::string(80, ' '));
  // A short fault must blank what the long one left: 4 + 20 + 56 makes the full 80 cells.
  showFault("PRINTER FAULT: short");
  EXPECT_EQ(screenText(24, 1, 80), "    PRINTER FAULT: short" + std::string(56, ' '));

  // The system's words are counted in screen cells, as the program's own.
  ::setenv("LABKIT_PRINTER", "ø/x", 1);
  // The ø takes two bytes in UTF-8 but one cell on the screen, so a cut counted in bytes would
  // come out one cell off.
  pc::readProgramSettings();
  read("DC-1.0000mV  \r");
  EXPECT_EQ(screenText(24, 1, 80), "    PRINTER FAULT: Device write fault:...pen ø/x (No such file or directory)    ");
  showFault("PRINTER FAULT: short");
  EXPECT_EQ(screenText(24, 1, 80), "    PRINTER FAULT: short" + std::string(56, ' '));
}

}  // namespace
}  // namespace meter
