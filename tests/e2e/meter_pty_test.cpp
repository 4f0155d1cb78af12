// dmmbar on a pseudo-terminal, with a small meter at the other side that answers each "D".
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/e2e/meter_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Answers every "D" with the next of a few frames; keeps every byte it was sent.
struct SmallMeter {
  std::atomic<bool> stop{false};
  std::string received;
  std::thread thread;

  void start(const fs::path& link) {
    thread = std::thread([this, link] {
      static const char* frames[] = {"DC-1.2345mV  \r", "AC 0.5000 V  \r", "   0.OL  Mohm\r"};
      int fd = openMeterLine(link);
      if (fd < 0) return;
      std::size_t answered = 0;
      while (!stop) {
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, 20) <= 0) continue;
        char ch = 0;
        if (read(fd, &ch, 1) != 1) break;
        received += ch;
        if (ch != 'D') continue;
        const char* frame = frames[answered++ % 3];
        if (write(fd, frame, 14) != 14) break;
      }
      close(fd);
    });
  }
  ~SmallMeter() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

TEST(MeterPty, DmmbarReadsASerialDeviceAndSendsOneByteARequest) {
  fs::path dir = freshDir("meter-pty");
  SmallMeter meter;
  meter.start(dir / "meter");
  RunResult run = runProgram(meterRequest(
      LABKIT_DMMBAR, dir, "idle\ntype x\ntype C1\ntype 0\\r\ntype 1\\r\ntype IS\\r\ntype R\n"
                          "type Y\nwait 1000\ntype Y\nwait 1000\ntype Y\nwait 1000\nsnap readings\ntype N\ntype Q\n",
      "pty:" + (dir / "meter").string()));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  meter.stop = true;
  meter.thread.join();

  EXPECT_EQ(meter.received, "DDD") << "no line end or other byte after a request";
  std::vector<std::string> rows = screenRows(dir / "dump" / "readings.txt");
  std::vector<TableRow> table = readingTable(rows);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(rows[13].substr(63, 12), "-1.2345 mV  ");
  EXPECT_EQ(rows[15].substr(63, 12), " 0.5000  V  ");
  EXPECT_EQ(rows[17].substr(63, 9), " OFL Mohm");
  EXPECT_EQ(rows[15].substr(17, 13), "  OFL Mohm   ");
  EXPECT_EQ(rows[5].substr(68, 6), " -OFL-");
}

}  // namespace
}  // namespace e2e
