#include "ports/pty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ports/uart.h"
#include "tests/ports/write_all.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

// A UART on a pseudo-terminal line with its link at link, and an outside program's end of it.
struct LinkedUart {
  std::unique_ptr<Uart> uart;
  int outside = -1;

  explicit LinkedUart(const std::string& link) {
    OpenResult<SerialLine> opened = openPtyLine(link);
    EXPECT_TRUE(opened) << opened.error;
    if (!opened) return;
    SerialLine* line = opened.line.get();
    uart = std::make_unique<Uart>(std::move(opened.line), [](bool) {});
    line->startWatching([] {});
    outside = open(link.c_str(), O_RDWR | O_NOCTTY);
  }
  ~LinkedUart() {
    if (outside >= 0) close(outside);
  }

  // What the UART receives within the time limit, up to count characters.
  std::string receive(std::size_t count, std::chrono::milliseconds limit) {
    std::string got;
    for (auto end = std::chrono::steady_clock::now() + limit; got.size() < count && std::chrono::steady_clock::now() < end;)
      if (uart->read(uartReg::lineStatus) & lsr::dataReady)
        got += static_cast<char>(uart->read(uartReg::data));
      else
        std::this_thread::sleep_for(1ms);
    return got;
  }
};

TEST(PtyLine, OutsideProgramTalksThroughTheLink) {
  std::string link = ::testing::TempDir() + "labkit-pty-" + std::to_string(getpid());
  {
    LinkedUart port(link);
    ASSERT_TRUE(port.uart);
    ASSERT_GE(port.outside, 0);
    EXPECT_EQ(port.uart->read(uartReg::modemStatus) & (msr::cts | msr::dsr), msr::cts | msr::dsr);

    port.uart->write(uartReg::data, 'D');
    pollfd in{port.outside, POLLIN, 0};
    ASSERT_EQ(poll(&in, 1, 2000), 1);
    char c = 0;
    ASSERT_EQ(read(port.outside, &c, 1), 1);
    EXPECT_EQ(c, 'D');

    ASSERT_EQ(write(port.outside, "ok", 2), 2);
    EXPECT_EQ(port.receive(2, 2s), "ok");
  }
  struct stat st {};
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link goes with the port";
}

// More than the line keeps arrives while nobody reads; after the discard only what comes next is
// there, with no overrun for what was lost before.
TEST(PtyLine, DiscardLeavesOnlyWhatComesAfter) {
  LinkedUart port(::testing::TempDir() + "labkit-pty-discard-" + std::to_string(getpid()));
  ASSERT_TRUE(port.uart);
  ASSERT_GE(port.outside, 0);
  ASSERT_TRUE(writeAll(port.outside, std::string(6000, 'x')));
  std::this_thread::sleep_for(200ms);
  port.uart->discardReceived();
  ASSERT_EQ(write(port.outside, "ok", 2), 2);
  EXPECT_EQ(port.receive(3, 500ms), "ok");
  EXPECT_EQ(port.uart->read(uartReg::lineStatus) & lsr::errors, 0);
}

// A link that an earlier run left to its pseudo-terminal is taken over; any other name stays as it
// was, a link of the user's too, and the port is refused.
TEST(PtyLine, ReplacesOnlyALinkToAPseudoTerminal) {
  std::string path = ::testing::TempDir() + "labkit-pty-name-" + std::to_string(getpid());
  std::string file = path + "-file";
  fclose(fopen(file.c_str(), "w"));
  struct Case {
    const char* what;
    void (*make)(const std::string& path, const std::string& file);
    std::string error;  // empty: taken
  };
  const Case cases[] = {
      {"a file", [](const std::string& p, const std::string&) { fclose(fopen(p.c_str(), "w")); },
       " exists and is not a link; choose another path"},
      {"a link to a file", [](const std::string& p, const std::string& f) { ASSERT_EQ(symlink(f.c_str(), p.c_str()), 0); },
       " exists and is not a pseudo-terminal's link; choose another path"},
      {"a left pseudo-terminal's link",
       [](const std::string& p, const std::string&) { ASSERT_EQ(symlink("/dev/pts/999", p.c_str()), 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(path, file);
    std::error_code notALink;
    const std::filesystem::path before = std::filesystem::read_symlink(path, notALink);
    {
      OpenResult<SerialLine> opened = openPtyLine(path);
      EXPECT_EQ(static_cast<bool>(opened), c.error.empty());
      EXPECT_EQ(opened.error, c.error.empty() ? "" : path + c.error);
      if (!c.error.empty()) {
        EXPECT_EQ(std::filesystem::read_symlink(path, notALink), before) << "left as it was";
      }
    }
    unlink(path.c_str());
  }
  EXPECT_TRUE(std::filesystem::exists(file)) << "the linked file stays";
  unlink(file.c_str());
}

}  // namespace
