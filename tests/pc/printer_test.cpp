/*
 * Prints lines to the target named by LABKIT_PRINTER, either a file or, after a leading bar, a
 * shell command, and checks the bytes that arrive and the faults reported. The target is opened by
 * the first printLine and stays open until closePrinter, which for a command also waits for its
 * end and reports its status. Several tests deal with targets that fail or stall, where the
 * program must get a fault back and neither hang nor die.
 */
#include "pc/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "pc/settings.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("labkit-printer-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  // The printer is closed first, while its setting and folder still exist; the settings are then
  // reread so that the next test does not inherit the target.
  void TearDown() override {
    closePrinter();
    ::unsetenv("LABKIT_PRINTER");
    readProgramSettings();
    fs::remove_all(dir_);
  }
  // Changes the setting alone. Nothing is opened here, so a bad target shows up at the first
  // printLine.
  void printTo(const std::string& setting) {
    ::setenv("LABKIT_PRINTER", setting.c_str(), 1);
    readProgramSettings();
  }

  fs::path dir_;
};

TEST_F(PrinterTest, AppendsLinesWithDosLineEndsToAFile) {
  fs::path file = dir_ / "printer.txt";
  std::ofstream(file, std::ios::binary) << "earlier job\r\n";
  printTo(file.string());

  EXPECT_EQ(printLine("  1      12:00:05  + 1.2345 VDC"), std::nullopt);
  EXPECT_EQ(printLine(""), std::nullopt);
  EXPECT_EQ(closePrinter(), std::nullopt);
  EXPECT_EQ(printLine("\x9b after a close"), std::nullopt);  // opens again
  closePrinter();

  // The earlier job stays in front, since the file is appended to, and the empty line arrives as a
  // bare line end. The byte 0x9b passes through unchanged, not turned into UTF-8.
  EXPECT_EQ(fileText(file), "earlier job\r\n  1      12:00:05  + 1.2345 VDC\r\n\r\n\x9b after a close\r\n");
}

TEST_F(PrinterTest, PipesTheLinesToACommandAsOneJob) {
  fs::path file = dir_ / "piped.txt";
  printTo("|cat > '" + file.string() + "'");

  EXPECT_EQ(printLine("first"), std::nullopt);
  EXPECT_EQ(printLine("second"), std::nullopt);
  EXPECT_EQ(closePrinter(), std::nullopt);  // waits for the command

  EXPECT_EQ(fileText(file), "first\r\nsecond\r\n");
}

TEST_F(PrinterTest, AFileThatCannotBeOpenedIsAFaultWithItsName) {
  std::string missing = (dir_ / "no-such-dir" / "prn.txt").string();
  printTo(missing);

  std::optional<PrinterFault> f = printLine("lost");
  ASSERT_TRUE(f);
  EXPECT_NE(f->message.find(missing), std::string::npos) << f->message;
  EXPECT_NE(f->message.find("No such file or directory"), std::string::npos) << f->message;

  fs::create_directories(dir_ / "no-such-dir");
  // A fault does not last: once the folder exists the next line opens the file, with no
  // closePrinter between.
  EXPECT_EQ(printLine("the printer is back"), std::nullopt);
}

TEST_F(PrinterTest, ACommandThatEndsEarlyIsAFaultNotASignal) {
  printTo("|exit 3");

  std::optional<PrinterFault> f;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The first lines may still go into the pipe before the shell has ended, so the line is repeated
  // every 10 ms for up to 5 seconds until the end is noticed. Writing to a pipe without a reader
  // raises SIGPIPE, which would kill the test program if it were left at its default.
  while (!f && std::chrono::steady_clock::now() < giveUp) {
    f = printLine("nobody reads this");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(f);
  EXPECT_NE(f->message.find("exit 3 ended with exit status 3"), std::string::npos) << f->message;
}

TEST_F(PrinterTest, ClosingReportsAFailedCommand) {
  // cat takes the whole job before the exit, so the line itself prints without a fault and status
  // 2 can be known only at the close.
  printTo("|cat > /dev/null; exit 2");
  EXPECT_EQ(printLine("line"), std::nullopt);
  std::optional<PrinterFault> f = closePrinter();
  ASSERT_TRUE(f);
  EXPECT_NE(f->message.find("exit status 2"), std::string::npos) << f->message;
}

// Said at the line that met it, with the command's own first words, and nothing on the screen.
TEST_F(PrinterTest, ACommandThatCannotRunIsAFaultAtItsFirstLine) {
  printTo("|nonexistentcmd");
  ::testing::internal::CaptureStderr();
  std::optional<PrinterFault> f = printLine("the only reading");
  // The shell's complaint has to end up in the fault's message, so nothing may reach standard
  // error, where it would spoil the screen.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(f);
  EXPECT_NE(f->message.find("nonexistentcmd: not found"), std::string::npos) << f->message;
}

TEST_F(PrinterTest, AFifoThatNobodyReadsIsAFaultNotAWait) {
  fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  printTo(fifo.string());
  // Printed on another thread so that a blocked open can be noticed after 10 seconds. The future
  // from std::async waits for its thread when destroyed, so a failing test has to release the open
  // before it can return.
  std::future<std::optional<PrinterFault>> printed = std::async(std::launch::async, [] { return printLine("lost"); });
  bool ended = printed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) std::ifstream{fifo};  // a reader lets the blocked open go on
  ASSERT_TRUE(ended) << "the open waited for a reader";
  std::optional<PrinterFault> f = printed.get();
  ASSERT_TRUE(f);
  EXPECT_NE(f->message.find("is a FIFO, not a file"), std::string::npos) << f->message;
}

TEST_F(PrinterTest, TheEndWaitsForACommandOnlyAFewSeconds) {
  printTo("|sleep 30");
  EXPECT_EQ(printLine("line"), std::nullopt);
  auto start = std::chrono::steady_clock::now();
  std::optional<PrinterFault> f = closePrinter();
  // The limit lies well under the 30 seconds of the sleep, so passing shows that the close gave up
  // waiting, with room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  ASSERT_TRUE(f);
  EXPECT_NE(f->message.find("sleep 30 has not finished"), std::string::npos) << f->message;
}

}  // namespace
}  // namespace pc
