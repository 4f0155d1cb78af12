// dmmbar on COM1 = rfc2217://127.0.0.1:PORT, with Debian's ser2net serving a pseudo-terminal
// whose other side is a small meter in the test.
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/e2e/meter_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::uint16_t freeLocalPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

// Whether something listens on 127.0.0.1:port, without connecting to it.
bool listening(std::uint16_t port) {
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  std::ifstream table("/proc/net/tcp");
  for (std::string line; std::getline(table, line);)
    if (line.find(wanted) != std::string::npos && line.find(" 0A ") != std::string::npos) return true;
  return false;
}

// ser2net serving device on 127.0.0.1:port. Its own default format is not the meter's, so that
// the meter's settings can only have come from dmmbar through the server.
struct Ser2net {
  fs::path dir;
  std::string device;
  std::uint16_t port = 0;
  pid_t pid = -1;

  bool start() {
    writeFile(dir / "ser2net.yaml", "connection: &meter\n"
                                    "  accepter: telnet(rfc2217),tcp,127.0.0.1," + std::to_string(port) + "\n"
                                    "  connector: serialdev," + device + ",9600n81,local\n");
    pid = fork();
    if (pid == 0) {
      FILE* log = std::fopen((dir / "ser2net.log").c_str(), "a");
      if (log) dup2(fileno(log), STDERR_FILENO);
      execl(LABKIT_SER2NET, LABKIT_SER2NET, "-n", "-c", (dir / "ser2net.yaml").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      if (listening(port)) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~Ser2net() { stop(); }
};

// The meter at the device end: answers every "D" with the next of a few frames, and keeps every
// byte it was sent and the device's settings at the last request. The test holds the device side open too, so that the meter's side never
// hangs up while the server closes and opens the device.
struct SmallMeter {
  int master = -1;
  int device = -1;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::string received;
  termios atRequest{};
  std::thread thread;

  bool open() {
    if (openpty(&master, &device, nullptr, nullptr, nullptr) != 0) return false;
    termios raw{};
    tcgetattr(device, &raw);
    cfmakeraw(&raw);
    tcsetattr(device, TCSANOW, &raw);
    thread = std::thread([this] { answer(); });
    return true;
  }
  std::string devicePath() const { return ttyname(device); }
  std::string requests() {
    std::lock_guard lock(mutex);
    return received;
  }
  termios settingsAtRequest() {
    std::lock_guard lock(mutex);
    return atRequest;
  }

  void answer() {
    static const char* frames[] = {"DC-1.2345mV  \r", "AC 0.5000 V  \r", "   0.OL  Mohm\r"};
    std::size_t answered = 0;
    while (!stop) {
      pollfd in{master, POLLIN, 0};
      if (poll(&in, 1, 20) <= 0) continue;
      char ch = 0;
      if (read(master, &ch, 1) != 1) continue;
      {
        std::lock_guard lock(mutex);
        received += ch;
        tcgetattr(device, &atRequest);
      }
      if (ch == 'D' && write(master, frames[answered++ % 3], 14) != 14) break;
    }
  }

  ~SmallMeter() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (master >= 0) close(master);
    if (device >= 0) close(device);
  }
};

struct NetworkMeter {
  fs::path dir;
  SmallMeter meter;
  Ser2net server;

  explicit NetworkMeter(const std::string& name) : dir(freshDir(name)) {}

  void start() {
    ASSERT_TRUE(meter.open());
    server = {dir, meter.devicePath(), freeLocalPort()};
    ASSERT_TRUE(server.start()) << readFile(dir / "ser2net.log");
  }
  RunRequest dmmbar(const std::string& keys) {
    return meterRequest(LABKIT_DMMBAR, dir / "dmmbar", keys, "rfc2217://127.0.0.1:" + std::to_string(server.port));
  }
  std::vector<std::string> screen(const std::string& snap) {
    return screenRows(dir / "dmmbar" / "dump" / (snap + ".txt"));
  }
};

TEST(Rfc2217Meter, DmmbarReadsAMeterThroughSer2net) {
  NetworkMeter bench("rfc2217-meter");
  bench.start();
  RunResult run = runProgram(bench.dmmbar("idle\ntype x\ntype IS\\r\ntype R\ntype Y\nwait 1000\ntype Y\nwait 1000\n"
                                          "type Y\nwait 1000\nsnap readings\ntype N\ntype Q\n"));
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(run.errorOutput, "");

  EXPECT_EQ(bench.meter.requests(), "DDD");
  std::vector<std::string> rows = bench.screen("readings");
  ASSERT_EQ(readingTable(rows).size(), 3u);
  EXPECT_EQ(rows[13].substr(63, 12), "-1.2345 mV  ");
  EXPECT_EQ(rows[15].substr(63, 12), " 0.5000  V  ");
  EXPECT_EQ(rows[17].substr(63, 9), " OFL Mohm");

  // The server set the device as the UART was programmed, divisor 96 and two stop bits, before
  // the request came (a pseudo-terminal keeps 8 data bits whatever it is told).
  termios device = bench.meter.settingsAtRequest();
  EXPECT_EQ(cfgetospeed(&device), B1200);
  EXPECT_TRUE(device.c_cflag & CSTOPB);
  EXPECT_FALSE(device.c_cflag & PARENB);
}

TEST(Rfc2217Meter, ServerGoneIsACommunicationFailureAndDmmbarReadsAgainWhenItIsBack) {
  NetworkMeter bench("rfc2217-reconnect");
  bench.start();
  fs::path dump = bench.dir / "dmmbar" / "dump";
  std::thread operatorAtTheServer([&] {
    if (!waitForFile(dump / "first.txt", 30000)) return;
    bench.server.stop();
    if (!waitForFile(dump / "failure.txt", 30000)) return;
    bench.server.start();
  });
  RunResult run = runProgram(bench.dmmbar(
      "idle\ntype x\ntype IS\\r\ntype R\ntype Y\nwait 1000\nsnap first\nwait 500\ntype Y\nwait 3000\nsnap failure\n"
      "key Esc\nidle\nwait 3000\ntype R\ntype Y\nwait 1000\nsnap back\ntype N\ntype Q\n"));
  operatorAtTheServer.join();
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;

  EXPECT_EQ(readingTable(bench.screen("first")).size(), 1u);
  std::vector<std::string> failure = bench.screen("failure");
  EXPECT_EQ(failure[17].substr(7, 22), "COMMUNICATION FAILURE.");
  std::vector<TableRow> back = readingTable(bench.screen("back"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].value, " 0.5000") << "the request sent while the server was gone never reached the meter";
  EXPECT_EQ(bench.meter.requests(), "DD");

  std::string setting = "LABKIT_COM1=rfc2217://127.0.0.1:" + std::to_string(bench.server.port) + ": ";
  EXPECT_NE(run.errorOutput.find(setting + "the connection to the server was lost ("), std::string::npos)
      << run.errorOutput;
  EXPECT_NE(run.errorOutput.find("); the port reads as an unplugged cable until it is back.\n"), std::string::npos);
  EXPECT_NE(run.errorOutput.find(setting + "connected to the server again after "), std::string::npos) << run.errorOutput;
  EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 2) << "one outage, told twice";
}

}  // namespace
}  // namespace e2e
