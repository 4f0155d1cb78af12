#include "ports/pty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ports/uart.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

TEST(PtyLine, OutsideProgramTalksThroughTheLink) {
  std::string link = ::testing::TempDir() + "labkit-pty-" + std::to_string(getpid());
  {
    OpenResult<SerialLine> opened = openPtyLine(link);
    ASSERT_TRUE(opened) << opened.error;
    SerialLine* line = opened.line.get();
    Uart uart(std::move(opened.line), [](bool) {});
    line->startWatching([] {});

    int outside = open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(outside, 0);
    EXPECT_EQ(uart.read(uartReg::modemStatus) & (msr::cts | msr::dsr), msr::cts | msr::dsr);

    uart.write(uartReg::data, 'D');
    pollfd in{outside, POLLIN, 0};
    ASSERT_EQ(poll(&in, 1, 2000), 1);
    char c = 0;
    ASSERT_EQ(read(outside, &c, 1), 1);
    EXPECT_EQ(c, 'D');

    ASSERT_EQ(write(outside, "ok", 2), 2);
    std::string got;
    for (auto end = std::chrono::steady_clock::now() + 2s; got.size() < 2 && std::chrono::steady_clock::now() < end;)
      if (uart.read(uartReg::lineStatus) & lsr::dataReady)
        got += static_cast<char>(uart.read(uartReg::data));
      else
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(got, "ok");
    close(outside);
  }
  struct stat st {};
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link goes with the port";
}

TEST(PtyLine, DiscardLeavesOnlyWhatComesAfter) {
  std::string link = ::testing::TempDir() + "labkit-pty-discard-" + std::to_string(getpid());
  OpenResult<SerialLine> opened = openPtyLine(link);
  ASSERT_TRUE(opened) << opened.error;
  SerialLine* line = opened.line.get();
  Uart uart(std::move(opened.line), [](bool) {});
  line->startWatching([] {});
  int outside = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(outside, 0);
  const std::string old(6000, 'x');
  for (std::size_t done = 0; done < old.size();) {
    ssize_t n = write(outside, old.data() + done, old.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
  std::this_thread::sleep_for(200ms);
  uart.discardReceived();
  ASSERT_EQ(write(outside, "ok", 2), 2);
  std::string got;
  for (auto end = std::chrono::steady_clock::now() + 500ms; std::chrono::steady_clock::now() < end;)
    if (uart.read(uartReg::lineStatus) & lsr::dataReady)
      got += static_cast<char>(uart.read(uartReg::data));
    else
      std::this_thread::sleep_for(1ms);
  EXPECT_EQ(got, "ok");
  EXPECT_EQ(uart.read(uartReg::lineStatus) & lsr::errors, 0);
  close(outside);
}

TEST(PtyLine, RefusesToReplaceAFileThatIsNoLink) {
  std::string path = ::testing::TempDir() + "labkit-pty-file-" + std::to_string(getpid());
  fclose(fopen(path.c_str(), "w"));
  OpenResult<SerialLine> opened = openPtyLine(path);
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error, path + " exists and is not a link; choose another path");
  unlink(path.c_str());
}

}  // namespace
