/*
 * Runs a UART on a network serial line against a small COM port server on loopback and checks both
 * ends: the bytes the server gets, and the registers, interrupt level and notices on the client's
 * side. Register writes travel through the UART and the line to the server's thread, which records
 * them under a lock; what a test sends back counts as news and reaches the registers through the
 * UART. Because the two ends run on different threads, a test waits for a visible effect with a
 * time limit before it goes on. The notices must outlive the UART, so each test declares them
 * first.
 */
#include "ports/rfc2217_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "ports/telnet_codec.h"
#include "ports/uart.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

// Frames a payload as a telnet subnegotiation of option 0x2c: IAC SB before it, IAC SE after it.
// The payload goes in as given, so a 0xFF value has to be written doubled: sub({11, 0xff, 0xff})
// carries command 11 with the single value 0xFF.
Bytes sub(std::initializer_list<std::uint8_t> payload) {
  Bytes out = {0xff, 0xfa, 0x2c};
  out.insert(out.end(), payload);
  out.insert(out.end(), {0xff, 0xf0});
  return out;
}

// True if needle stands in haystack as one unbroken run. It says nothing about order or repeats,
// so tests that care about those compare the whole byte string.
bool contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  // One last look after the deadline, so that a condition that came true during the final sleep
  // still counts.
  return done();
}

// A COM port server on 127.0.0.1 that takes the option as soon as a client connects and keeps
// what it is sent; the test says what it sends back.
class FakeServer {
 public:
  // Port 0 lets the system choose a free port, which start() then reads back into port_.
  explicit FakeServer(std::uint16_t port = 0) { start(port); }
  ~FakeServer() { stop(); }

  std::uint16_t port() const { return port_; }

  // May be called again after stop(), also with the old port number. The thread must have been
  // joined first, since assigning to a joinable std::thread ends the program. connections_ goes on
  // counting over a restart.
  void start(std::uint16_t port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Lets a restarted server bind its old port while closed connections of the earlier run still
    // linger in TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 4) != 0) return;
    socklen_t size = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    // Has to be cleared before the thread starts, or after a stop() the new run() would return at
    // once.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
  }

  // Gone, as a server that is stopped or unplugged is.
  void stop() {
    // The order matters: run() uses listener_ without the lock, so the socket may close only after
    // the thread has ended. Its polls last 10 ms at most, so it soon sees the flag, and it closes
    // a client it still has on its way out. Setting listener_ to -1 lets the destructor call this
    // again after an explicit stop.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }

  void send(const Bytes& bytes) {
    // Held over both the check and the sending, so that run() cannot close the client in between.
    // With no client connected the bytes are dropped without an error.
    std::lock_guard lock(mutex_);
    if (client_ >= 0) {
      // MSG_NOSIGNAL turns writing to a closed connection into a failed expectation instead of a
      // SIGPIPE that would kill the test program.
      EXPECT_EQ(::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
  }

  Bytes received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    received_.clear();
  }
  int connections() const { return connections_; }
  // Takes the option and hangs up at once, as a server whose device is gone does.
  void dropEveryClient() { dropEveryClient_ = true; }
  // Serves each client for a while and then hangs up, as a server on a failing link does.
  void dropEachClientAfter(std::chrono::milliseconds time) { dropAfterMs_ = static_cast<int>(time.count()); }
  // Takes connections and says nothing, as a server still starting up does.
  void answerNothing() { answerNothing_ = true; }

 private:
  // Serves one client at a time; another one waits in the listen queue until the current one is
  // closed.
  void run() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      {
        // This lock must be released before send() below, which takes the same non-recursive
        // mutex. Setting client_ before connections_ rises means that a test which sees the new
        // count does not find the client still unset.
        std::lock_guard lock(mutex_);
        client_ = fd;
      }
      ++connections_;
      if (!answerNothing_) send({telnet::iac, telnet::doOption, telnet::comPortOption});
      if (!dropEveryClient_) serve(fd);
      std::lock_guard lock(mutex_);
      close(client_);
      client_ = -1;
    }
  }

  void serve(int fd) {
    // The end is fixed when serving starts, so the time limit has to be set before the client
    // connects. A limit of 0 means none: the loop then never looks at end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(dropAfterMs_.load());
    while (!stopping_ && (dropAfterMs_ == 0 || std::chrono::steady_clock::now() < end)) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      std::uint8_t buffer[256];
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      // Zero is the client's orderly close and a negative value an error; either way run() closes
      // the socket and waits for the next client.
      if (n <= 0) return;
      std::lock_guard lock(mutex_);
      received_.insert(received_.end(), buffer, buffer + n);
    }
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  // The flags and the counter are atomic because the test's thread and the server's thread share
  // them without taking the lock.
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<bool> dropEveryClient_{false};
  std::atomic<bool> answerNothing_{false};
  std::atomic<int> dropAfterMs_{0};
  std::thread thread_;
  // Guards client_ and received_, which both threads use.
  std::mutex mutex_;
  int client_ = -1;
  Bytes received_;
};

struct Notices {
  std::mutex mutex;
  std::vector<std::string> said;

  // The returned function keeps a pointer to this object, so the line that holds it must be gone
  // before the object is.
  LineNotice sink() {
    return [this](const std::string& message) {
      std::lock_guard lock(mutex);
      said.push_back(message);
    };
  }
  // Compares only the beginning, so that a test can leave out a tail that varies, such as a reason
  // or a duration.
  bool any(const std::string& start) {
    std::lock_guard lock(mutex);
    return std::any_of(said.begin(), said.end(), [&](const std::string& s) { return s.starts_with(start); });
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return said.size();
  }
};

// A UART on the line, touched only from the test's thread; the line's news only counts.
struct NetworkUart {
  // Declared before uart and therefore destroyed after it: the callbacks given to the UART and the
  // line write to news and irq as long as those exist.
  std::atomic<int> news{0};
  bool irq = false;
  std::unique_ptr<Uart> uart;

  explicit NetworkUart(std::uint16_t port, Notices& notices) {
    OpenResult<SerialLine> opened = openRfc2217Line({"127.0.0.1", port}, notices.sink());
    EXPECT_TRUE(opened) << opened.error;
    // Taken before the move, because the UART owns the line afterwards; the pointer stays good
    // while the UART lives. Watching starts last, when there is a UART to take the news.
    SerialLine* line = opened.line.get();
    uart = std::make_unique<Uart>(std::move(opened.line), [this](bool level) { irq = level; });
    line->startWatching([this] { ++news; });
  }

  // With DLAB set, the data and interrupt enable registers hold the low and high byte of the
  // divisor. The last write sets the format and, with bit 7 clear, gives both registers their
  // usual meaning back. Example: 0x06 and 96 give 7 data bits, 2 stop bits and 115200 / 96 = 1200
  // baud.
  void setUp(std::uint8_t lineControl, std::uint16_t divisor) {
    uart->write(uartReg::lineControl, lcr::dlab);
    uart->write(uartReg::data, static_cast<std::uint8_t>(divisor));
    uart->write(uartReg::interruptEnable, static_cast<std::uint8_t>(divisor >> 8));
    uart->write(uartReg::lineControl, lineControl);
  }

  // Takes at most count characters and leaves later ones in the UART. If too few come in time it
  // returns those it has, so the caller's comparison shows what is missing.
  std::string read(std::size_t count) {
    std::string got;
    eventually([&] {
      while (got.size() < count && (uart->read(uartReg::lineStatus) & lsr::dataReady))
        got += static_cast<char>(uart->read(uartReg::data));
      return got.size() == count;
    });
    return got;
  }

  // Waits for the line's news and lets the UART take it, as the port space does.
  std::uint8_t modemStatusAfterNews(int seen) {
    // The caller must note seen before it causes the change; noted afterwards, it could already
    // include the news and the wait would run to its limit.
    eventually([&] { return news > seen; });
    uart->service();
    return uart->read(uartReg::modemStatus);
  }
};

TEST(Rfc2217Line, CarriesTheUartsSettingsAndDataBothWays) {
  FakeServer server;
  Notices notices;
  NetworkUart port(server.port(), notices);
  port.setUp(0x06, 96);
  port.uart->write(uartReg::modemControl, mcr::dtr | mcr::out2);
  port.uart->write(uartReg::data, 'D');
  // The character is written last, so once it has arrived the settings sent ahead of it are in the
  // record too.
  ASSERT_TRUE(eventually([&] { return contains(server.received(), {'D'}); }));
  Bytes got = server.received();
  // 0x04b0 is 1200, the baud rate of divisor 96.
  EXPECT_TRUE(contains(got, sub({1, 0, 0, 0x04, 0xb0})));
  EXPECT_TRUE(contains(got, sub({2, 7})));
  EXPECT_TRUE(contains(got, sub({4, 2})));
  EXPECT_TRUE(contains(got, sub({5, 8})));
  EXPECT_FALSE(contains(got, sub({2, 5}))) << "the word length of the moment DLAB was set is not sent";
  EXPECT_EQ(got.back(), 'D') << "the settings go ahead of the character";

  server.forget();
  // Changes 7 data bits and 2 stop bits to 8 and 1, with divisor and parity as before. The exact
  // comparison below therefore also shows that unchanged settings are not repeated, and that a
  // 0xFF character is doubled on the wire.
  port.uart->write(uartReg::lineControl, 0x03);
  port.uart->write(uartReg::data, 0xFF);
  ASSERT_TRUE(eventually([&] { return contains(server.received(), {0xff, 0xff}); }));
  Bytes eightBitsOneStop = sub({2, 8});
  Bytes oneStop = sub({4, 1});
  eightBitsOneStop.insert(eightBitsOneStop.end(), oneStop.begin(), oneStop.end());
  eightBitsOneStop.insert(eightBitsOneStop.end(), {0xff, 0xff});
  EXPECT_EQ(server.received(), eightBitsOneStop);

  // Four bytes on the wire but three characters: the doubled 0xFF arrives as one.
  server.send({'o', 'k', 0xff, 0xff});
  EXPECT_EQ(port.read(3), "ok\xff");
  EXPECT_EQ(notices.count(), 0u);
}

// What the server sent before is thrown away here, and the server is asked to throw away its own.
TEST(Rfc2217Line, DiscardPurgesTheServerAndWhatCameBefore) {
  FakeServer server;
  Notices notices;
  NetworkUart port(server.port(), notices);
  port.setUp(0x06, 96);
  // Waiting for news makes sure the old characters have reached the line before the discard;
  // otherwise they could come in after it and be read as new.
  int seen = port.news;
  server.send({'o', 'l', 'd'});
  ASSERT_TRUE(eventually([&] { return port.news > seen; }));
  port.uart->discardReceived();
  // The new characters go out only once the purge request is here, so they cannot fall under the
  // discard.
  ASSERT_TRUE(eventually([&] { return contains(server.received(), sub({12, 1})); }));
  server.send({'n', 'e', 'w'});
  EXPECT_EQ(port.read(3), "new");
}

TEST(Rfc2217Line, FormatAloneReachesTheServerOnceItHasSettled) {
  FakeServer server;
  Notices notices;
  NetworkUart port(server.port(), notices);
  // The modem state mask belongs to what is sent when the option is taken. Waiting for it keeps
  // that opening exchange out of the exact comparison below.
  ASSERT_TRUE(eventually([&] { return contains(server.received(), sub({11, 0xff, 0xff})); }));
  server.forget();
  port.setUp(0x06, 96);
  ASSERT_TRUE(eventually([&] { return contains(server.received(), sub({4, 2})); }));
  Bytes expected = sub({1, 0, 0, 0x04, 0xb0});
  for (const Bytes& more : {sub({2, 7}), sub({4, 2})}) expected.insert(expected.end(), more.begin(), more.end());
  // No character is written here, so the format has to go out by itself. Equality also rules out
  // values from the middle of setUp(), such as a half-written divisor or the 5 data bits that go
  // with the bare DLAB write.
  EXPECT_EQ(server.received(), expected);
}

TEST(Rfc2217Line, ModemStateNotificationRaisesTheModemStatusInterrupt) {
  FakeServer server;
  Notices notices;
  NetworkUart port(server.port(), notices);
  port.uart->write(uartReg::interruptEnable, ier::modemStatus);
  // On a PC the UART's interrupt reaches the bus only while OUT2 is on.
  port.uart->write(uartReg::modemControl, mcr::out2);
  ASSERT_TRUE(eventually([&] { return contains(server.received(), sub({11, 0xff, 0xff})); }));
  EXPECT_FALSE(port.irq);

  int seen = port.news;
  server.send(sub({107, msr::dsr | msr::deltaDsr | msr::cts | msr::deltaCts}));
  eventually([&] { return port.news > seen; });
  port.uart->service();
  EXPECT_TRUE(port.irq);
  EXPECT_EQ(port.uart->read(uartReg::interruptId), iir::modemStatus);
  // This read returns the levels together with their change bits, and it also clears the changes,
  // which is why the interrupt falls.
  EXPECT_EQ(port.uart->read(uartReg::modemStatus), msr::dsr | msr::cts | msr::deltaDsr | msr::deltaCts);
  EXPECT_FALSE(port.irq) << "reading the modem status acknowledges it";
}

TEST(Rfc2217Line, LostServerIsAnUnpluggedCableUntilItIsBack) {
  FakeServer server;
  Notices notices;
  NetworkUart port(server.port(), notices);
  port.uart->write(uartReg::modemControl, mcr::dtr | mcr::rts | mcr::out2);
  port.uart->write(uartReg::interruptEnable, ier::modemStatus);
  int seen = port.news;
  server.send(sub({107, msr::dsr | msr::cts | msr::dcd}));
  // The change bits are masked out because the rising lines set them. The read clears them as
  // well, so the next one shows only what the loss of the server changed.
  EXPECT_EQ(port.modemStatusAfterNews(seen) & ~msr::deltas, msr::dsr | msr::cts | msr::dcd);

  std::uint16_t where = server.port();
  seen = port.news;
  server.stop();
  // All levels are 0 and the three lines that were on report a change. RI was never on, so it has
  // no trailing edge to report.
  EXPECT_EQ(port.modemStatusAfterNews(seen), msr::deltaCts | msr::deltaDsr | msr::deltaDcd)
      << "every line falls, and the program hears of it";
  ASSERT_TRUE(eventually([&] { return notices.any("the connection to the server was lost"); }));
  port.uart->write(uartReg::data, 'x');  // lost with the cable

  server.start(where);
  ASSERT_TRUE(eventually([&] { return server.connections() == 1 && contains(server.received(), sub({5, 11})); }));
  Bytes again = server.received();
  EXPECT_TRUE(contains(again, {0xff, 0xfb, 0x2c})) << "a new connection asks for the option again";
  EXPECT_TRUE(contains(again, sub({5, 8}))) << "and tells the settings again";
  EXPECT_FALSE(contains(again, {'x'}));
  EXPECT_TRUE(eventually([&] { return notices.any("connected to the server"); }));
}

TEST(Rfc2217Line, EndlessSubnegotiationEndsTheConnection) {
  FakeServer server;
  Notices notices;
  NetworkUart port(server.port(), notices);
  ASSERT_TRUE(eventually([&] { return contains(server.received(), sub({11, 0xff, 0xff})); }));
  // Opens a subnegotiation and never ends it. The resize makes the whole twice the allowed length,
  // so the limit is passed even after the three header bytes are taken off.
  Bytes endless = {0xff, 0xfa, 0x2c};
  endless.resize(2 * TelnetDecoder::maxSubnegotiation, 'x');
  server.send(endless);
  EXPECT_TRUE(eventually([&] {
    return notices.any("the connection to the server was lost (the server sent a subnegotiation longer than");
  }));
  EXPECT_TRUE(eventually([&] { return server.connections() == 2; })) << "and a new one is made";
}

TEST(Rfc2217Line, AServerThatDropsEveryConnectionIsToldOnceWithItsLengthAndTries) {
  FakeServer server;
  server.dropEveryClient();
  Notices notices;
  {
    // The inner block ends the port before the notices are read, because the closing summary is
    // told only when the line goes.
    NetworkUart port(server.port(), notices);
    ASSERT_TRUE(eventually([&] { return server.connections() >= 4; }, 10s));
  }
  std::lock_guard lock(notices.mutex);
  std::string all;
  for (const std::string& n : notices.said) all += n + "\n";
  ASSERT_EQ(notices.said.size(), 2u) << all;
  EXPECT_TRUE(notices.said[0].starts_with("the connection to the server was lost (")) << notices.said[0];
  const std::string& end = notices.said[1];
  std::size_t and_ = end.find(" s and ");
  ASSERT_NE(and_, std::string::npos) << end;
  // The number after " s and ", which is 7 characters long, is the count of tries. Of at least
  // four connections the first is the one that was lost, which leaves at least three retries.
  EXPECT_GE(std::stoi(end.substr(and_ + 7)), 3) << end;
  EXPECT_TRUE(end.ends_with(" retries")) << end;
}

// Each connection stands long enough to count as the server's return, and is then dropped: the
// first loss and return are told, the others come in one line at the end.
TEST(Rfc2217Line, AServerThatKeepsDroppingTheConnectionIsToldInOneLineAtTheEnd) {
  FakeServer server;
  server.dropEachClientAfter(2500ms);
  Notices notices;
  {
    NetworkUart port(server.port(), notices);
    // By the third connection there have been two losses but only one has been told; the summary
    // counts both. Two clients are served for 2.5 s each before that, hence the longer limit.
    ASSERT_TRUE(eventually([&] { return server.connections() >= 3; }, 20s));
  }
  std::lock_guard lock(notices.mutex);
  std::string all;
  for (const std::string& n : notices.said) all += n + "\n";
  ASSERT_EQ(notices.said.size(), 3u) << all;
  EXPECT_TRUE(notices.said[0].starts_with("the connection to the server was lost (the server closed it)")) << all;
  EXPECT_TRUE(notices.said[1].starts_with("connected to the server again after ")) << all;
  // The third connection may or may not have its answer yet when the port goes.
  EXPECT_TRUE(notices.said[2].starts_with("the connection to the server was lost 2 times and came back ")) << all;
  EXPECT_NE(notices.said[2].find(", the last loss because the server closed it"), std::string::npos) << all;
}

// The program ends while a new connection waits for the server's first answer: that is no
// connection, and the server is not said to refuse the option.
TEST(Rfc2217Line, EndingWhileTheServerHasNotYetAnsweredIsAnOutageToTheEnd) {
  FakeServer server;
  Notices notices;
  {
    NetworkUart port(server.port(), notices);
    std::uint16_t where = server.port();
    server.stop();
    ASSERT_TRUE(eventually([&] { return notices.any("the connection to the server was lost"); }));
    // Set before the restart, so that the new connection gets no answer at all.
    server.answerNothing();
    server.start(where);
    // The connection made before the stop was the first, so 2 means that the restarted server has
    // accepted the new one.
    ASSERT_TRUE(eventually([&] { return server.connections() == 2; }));
  }
  std::lock_guard lock(notices.mutex);
  ASSERT_EQ(notices.said.size(), 2u) << notices.said.back();
  EXPECT_TRUE(notices.said[1].starts_with("still no connection to the server at the end")) << notices.said[1];
}

TEST(Rfc2217Line, ServerAbsentAtTheStartIsWaitedFor) {
  // Borrowed from a short-lived server, so that the number is valid and nothing listens there when
  // the line is opened.
  std::uint16_t free;
  {
    FakeServer probe;
    free = probe.port();
  }
  Notices notices;
  NetworkUart port(free, notices);
  // Checked without waiting: the first attempt has failed and been told by the time the line is
  // open.
  EXPECT_TRUE(notices.any("cannot connect (Connection refused); the port reads as an unplugged cable"));
  EXPECT_EQ(port.uart->read(uartReg::modemStatus), 0);

  FakeServer server(free);
  port.uart->write(uartReg::modemControl, mcr::dtr);
  // Seeing DTR on arrive proves that the line has connected and the option is in force, so the
  // character sent next has a client to go to.
  ASSERT_TRUE(eventually([&] { return contains(server.received(), sub({5, 8})); }));
  server.send({'!'});
  EXPECT_EQ(port.read(1), "!");
}

}  // namespace
