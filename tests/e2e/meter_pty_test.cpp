// dmmbar on a pseudo-terminal, with a small meter at the other side that answers each "D".
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "tests/e2e/meter_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A stand-in for a meter on a thread of its own: body talks on the line at link until stop. A
// stand-in ends its thread (finish) before what the thread writes to goes.
struct StandInMeter {
  std::atomic<bool> stop{false};
  std::thread thread;

  void run(const fs::path& link, std::function<void(int fd)> body) {
    thread = std::thread([link, body] {
      int fd = openMeterLine(link);
      if (fd < 0) return;
      body(fd);
      close(fd);
    });
  }
  void finish() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

// Answers every "D" with the next of a few frames; keeps every byte it was sent.
struct SmallMeter : StandInMeter {
  std::string received;
  ~SmallMeter() { finish(); }

  void start(const fs::path& link) {
    run(link, [this](int fd) {
      static const char* frames[] = {"DC-1.2345mV  \r", "AC 0.5000 V  \r", "   0.OL  Mohm\r"};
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
    });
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
  meter.finish();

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

// A meter in continuous mode: a frame every 0.1 s whatever the reading PC does, its value the
// frame's number; it notes how many frames it had sent when each "D" came.
struct ContinuousMeter : StandInMeter {
  std::vector<int> sentAtRequest;
  ~ContinuousMeter() { finish(); }

  void start(const fs::path& link) {
    run(link, [this](int fd) {
      auto next = std::chrono::steady_clock::now();
      for (int sent = 0; !stop;) {
        if (std::chrono::steady_clock::now() >= next) {
          char frame[32];
          std::snprintf(frame, sizeof frame, "DC 0.%04d V  \r", sent % 10000);
          if (write(fd, frame, 14) != 14) break;
          ++sent;
          next += std::chrono::milliseconds(100);
        }
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, 5) <= 0) continue;
        char ch = 0;
        if (read(fd, &ch, 1) != 1) break;
        if (ch == 'D') sentAtRequest.push_back(sent);
      }
    });
  }
};

// Seconds between readings pile up some hundred characters; each reading is still the frame that
// came after its request.
TEST(MeterPty, ContinuousMeterGivesTheFrameAfterEachRequest) {
  fs::path dir = freshDir("meter-pty-continuous");
  ContinuousMeter meter;
  meter.start(dir / "meter");
  RunResult run = runProgram(meterRequest(
      LABKIT_DMMBAR, dir, "idle\ntype x\ntype IS\\r\ntype R\ntype Y\nwait 3000\ntype Y\nwait 3000\ntype Y\nwait 1000\n"
                          "snap readings\ntype N\ntype Q\n",
      "pty:" + (dir / "meter").string()));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  meter.finish();

  std::vector<std::string> rows = screenRows(dir / "dump" / "readings.txt");
  EXPECT_EQ(rows[17].find("COMMUNICATION FAILURE"), std::string::npos) << rows[17];
  std::vector<TableRow> table = readingTable(rows);
  ASSERT_EQ(table.size(), 3u);
  ASSERT_EQ(meter.sentAtRequest.size(), 3u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    int frame = std::stoi(table[i].value.substr(table[i].value.find('.') + 1));
    // The frame sent between the port's open and the request's arrival is fresh as well.
    EXPECT_GE(frame, meter.sentAtRequest[i] - 1) << "reading " << i + 1 << ": " << table[i].value;
    EXPECT_LE(frame, meter.sentAtRequest[i] + 2) << "reading " << i + 1 << ": " << table[i].value;
  }
}

}  // namespace
}  // namespace e2e
