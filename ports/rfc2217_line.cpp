#include "ports/rfc2217_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "ports/received_queue.h"
#include "ports/rfc2217_session.h"

namespace ports {
namespace {

constexpr int connectTimeoutMs = 3000;
constexpr int answerTimeoutMs = 1000;  // for the server to take or refuse the COM port option
constexpr int retryIntervalMs = 1000;
// A connection made while the server was out of reach counts as the server's return once it has
// held this long; one that drops sooner is only another try.
constexpr auto steadyAfter = std::chrono::seconds(2);
constexpr int writeTimeoutMs = 1000;
// UART set-ups change the format in several register writes; a short pause lets them settle
// into one set of commands when no character follows at once.
constexpr auto settleTime = std::chrono::milliseconds(10);

const std::string unpluggedUntilBack = "the port reads as an unplugged cable until it is back";

std::string errorText(int error) { return std::strerror(error); }

int msUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The time since the server went out of reach, and the connections tried since.
struct Outage {
  bool on = false;
  Clock::time_point since{};
  int retries = 0;
};

std::string timesText(int n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

// A server that keeps dropping the connection: its first loss and return are told as they come,
// the rest counted and told in one line at the end.
struct Losses {
  int lost = 0;
  int back = 0;
  std::string lastWhy;
};

std::string outageText(const Outage& outage, Clock::time_point end) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", std::chrono::duration<double>(end - outage.since).count());
  return std::string(seconds) + " and " + std::to_string(outage.retries) + (outage.retries == 1 ? " retry" : " retries");
}

// The shorter of two poll time-outs, -1 standing for none.
int sooner(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// A connection that is lost without a word from the server (its cable pulled, its machine off)
// is noticed within seconds instead of at the next character.
void tuneSocket(int fd) {
  int on = 1, idle = 5, interval = 2, count = 3;
  unsigned userTimeoutMs = 10000;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}

// waits for fd to become ready for events or for a wake-up; false on the wake-up or the time-out.
bool waitReady(int fd, short events, int wakeFd, int timeoutMs) {
  pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
  while (true) {
    int r = poll(fds, 2, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r > 0 && !fds[1].revents && fds[0].revents;
  }
}

int connectOne(const addrinfo& a, int wakeFd, std::string& why) {
  int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
  if (fd < 0) {
    why = errorText(errno);
    return -1;
  }
  int error = 0;
  if (connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      socklen_t size = sizeof error;
      error = waitReady(fd, POLLOUT, wakeFd, connectTimeoutMs) ? 0 : ETIMEDOUT;
      if (!error) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    }
  }
  if (error) {
    why = errorText(error);
    close(fd);
    return -1;
  }
  tuneSocket(fd);
  return fd;
}

int connectTo(const NetworkAddress& address, int wakeFd, std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(address.port);
  if (int r = getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); r != 0) {
    why = gai_strerror(r);
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = connectOne(*a, wakeFd, why);
  freeaddrinfo(found);
  return fd;
}

bool writeAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    pollfd out{fd, POLLOUT, 0};
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || poll(&out, 1, writeTimeoutMs) <= 0) return false;
  }
  return true;
}

class Rfc2217Line final : public SerialLine {
 public:
  Rfc2217Line(NetworkAddress address, LineNotice notice)
      : address_(std::move(address)),
        notice_(std::move(notice)),
        stopFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        kickFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  ~Rfc2217Line() override {
    stopping_ = true;
    signal(stopFd_);
    if (thread_.joinable()) thread_.join();
    if (outage_.on && fd_ >= 0) tellBack(connectedAt_);
    std::string stillOut;
    if (outage_.on && fd_ < 0) stillOut = "still no connection to the server at the end, after " + outageText(outage_, Clock::now());
    if (losses_.lost > 1) {
      notice_("the connection to the server was lost " + timesText(losses_.lost) + " and came back " +
              timesText(losses_.back) + ", the last loss because " + losses_.lastWhy +
              (stillOut.empty() ? "" : "; " + stillOut));
    } else if (!stillOut.empty()) {
      notice_(stillOut);
    }
    if (fd_ >= 0) close(fd_);
    close(stopFd_);
    close(kickFd_);
  }

  // The first attempt, made before the program runs.
  void connectFirst() {
    std::string why;
    if (!establish(why)) {
      outage_ = {true, Clock::now(), 0};
      notice_("cannot connect (" + why + "); the port reads as an unplugged cable until the server answers");
    }
  }

  void startWatching(std::function<void()> notify) override {
    notify_ = std::move(notify);
    thread_ = std::thread([this] { run(); });
  }

  void setFormat(const SerialFormat& format) override {
    std::lock_guard lock(mutex_);
    session_.wantFormat(format);
    formatChangedAt_ = Clock::now();
    signal(kickFd_);
  }

  void setBreak(bool on) override {
    std::lock_guard lock(mutex_);
    session_.wantBreak(on);
    flushLocked({});
  }

  Clock::time_point send(std::uint8_t byte) override {
    std::lock_guard lock(mutex_);
    Bytes data;
    appendEscaped(data, std::span<const std::uint8_t>(&byte, 1));
    flushLocked(data);
    return Clock::now();
  }

  std::optional<ReceivedByte> receive(bool receiverFull) override { return queue_.take(receiverFull); }

  void discardReceived() override {
    std::lock_guard lock(mutex_);
    Bytes purge;
    session_.appendPurge(purge);
    flushLocked(purge);
    queue_.clear();
  }

  void setOutputs(ModemOutputs outputs) override {
    std::lock_guard lock(mutex_);
    session_.wantOutputs(outputs);
    flushLocked({});
  }

  ModemInputs inputs() override {
    std::lock_guard lock(mutex_);
    ModemInputs in = inputs_;
    inputs_.ctsChanged = inputs_.dsrChanged = inputs_.dcdChanged = inputs_.riTrailingEdge = false;
    return in;
  }

 private:
  static void signal(int eventFd) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(eventFd, &one, sizeof one);
  }

  static void clear(int eventFd) {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t n = read(eventFd, &count, sizeof count);
  }

  // Settings not yet told go ahead of data, so that a character leaves at the speed set for it.
  // An unplugged line loses everything; the settings follow when it is back.
  void flushLocked(const Bytes& data) {
    if (!plugged_) return;
    Bytes out;
    session_.appendChanges(out);
    out.insert(out.end(), data.begin(), data.end());
    // A failed write ends the connection; the reading thread finds out and reports it.
    if (!out.empty() && !writeAll(fd_, out)) shutdown(fd_, SHUT_RDWR);
  }

  // Connects and waits for the server to take the option, serving what it sends meanwhile.
  bool establish(std::string& why) {
    int fd = connectTo(address_, stopFd_, why);
    if (fd < 0) return false;
    Bytes greeting;
    {
      std::lock_guard lock(mutex_);
      fd_ = fd;
      session_.startOver();
      greeting = session_.greeting();
    }
    if (!writeAll(fd, greeting)) {
      why = errorText(errno);
      drop();
      return false;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    while (!answered() && Clock::now() < deadline && !stopping_) {
      if (!waitReady(fd, POLLIN, stopFd_, msUntil(deadline))) continue;
      if (!takeFromServer(why)) {
        drop();
        return false;
      }
    }
    if (stopping_) {  // the program ends before the server has answered: no connection was made
      drop();
      return false;
    }
    bool taken;
    {
      std::lock_guard lock(mutex_);
      plugged_ = true;
      taken = session_.comPortTaken();
      flushLocked({});
    }
    if (!taken)
      notice_("the server does not take the COM port option; speed, format and modem lines stay as it sets them");
    return true;
  }

  bool answered() {
    std::lock_guard lock(mutex_);
    return session_.answered();
  }

  // Reads one chunk from the server; false when the connection has ended, with why.
  bool takeFromServer(std::string& why) {
    std::uint8_t buffer[1024];
    ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) {
      why = got == 0 ? "the server closed it" : errorText(errno);
      return false;
    }
    std::lock_guard lock(mutex_);
    ServerInput in = session_.receive(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
    if (in.faulty) {
      why = "the server sent a subnegotiation longer than any COM port command";
      return false;
    }
    for (const ReceivedByte& b : in.data) queue_.push(b);
    for (std::uint8_t state : in.modemStates) inputs_ = applyModemState(inputs_, state);
    if (!in.reply.empty() && !writeAll(fd_, in.reply)) shutdown(fd_, SHUT_RDWR);
    return true;
  }

  // Ends the connection: the cable is pulled, and its lines fall.
  void drop() {
    std::lock_guard lock(mutex_);
    plugged_ = false;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    inputs_ = applyModemState(inputs_, 0);
  }

  // An outage is told when it starts and when it ends, however often the server was tried in
  // between or how often it took a connection only to drop it at once; outages after the first
  // are counted and told at the end.
  void run() {
    while (!stopping_) {
      if (fd_ < 0 && !reconnect()) continue;
      std::string why = serve();
      if (stopping_) return;
      drop();
      notify_();
      if (outage_.on) {
        waitBeforeRetry();
        continue;
      }
      outage_ = {true, Clock::now(), 0};
      losses_.lastWhy = why;
      if (++losses_.lost == 1) notice_("the connection to the server was lost (" + why + "); " + unpluggedUntilBack);
    }
  }

  void waitBeforeRetry() {
    pollfd wait{stopFd_, POLLIN, 0};
    poll(&wait, 1, retryIntervalMs);
  }

  bool reconnect() {
    std::string why;
    ++outage_.retries;
    if (!establish(why)) {
      waitBeforeRetry();
      return false;
    }
    connectedAt_ = Clock::now();
    notify_();
    return true;
  }

  void tellBack(Clock::time_point when) {
    if (losses_.lost <= 1) notice_("connected to the server again after " + outageText(outage_, when));
    if (losses_.lost > 0) ++losses_.back;
    outage_.on = false;
  }

  // How long until a connection made during an outage counts as the server's return (-1: not
  // waiting for one); tells the return when it is due.
  int steadyWait() {
    if (!outage_.on) return -1;
    Clock::time_point due = connectedAt_ + steadyAfter;
    if (Clock::now() < due) return std::max(msUntil(due), 1);
    tellBack(connectedAt_);
    return -1;
  }

  // Serves the connection until it ends; gives why it ended.
  std::string serve() {
    std::string why;
    while (!stopping_) {
      pollfd fds[3] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}, {kickFd_, POLLIN, 0}};
      int r = poll(fds, 3, sooner(flushSettled(), steadyWait()));
      if (r < 0 && errno != EINTR) return errorText(errno);
      if (fds[2].revents) clear(kickFd_);
      if (r <= 0 || !fds[0].revents) continue;
      if (!takeFromServer(why)) return why;
      notify_();
    }
    return why;
  }

  // Sends settings that have stood for the settle time; gives how long to wait for the rest (-1: none).
  int flushSettled() {
    std::lock_guard lock(mutex_);
    if (!session_.changesPending()) return -1;
    Clock::time_point due = formatChangedAt_ + settleTime;
    if (Clock::now() < due) return std::max(msUntil(due), 1);
    flushLocked({});
    return -1;
  }

  NetworkAddress address_;
  LineNotice notice_;
  int stopFd_;
  int kickFd_;  // a format change, to be sent when it has settled
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::function<void()> notify_;
  Outage outage_;  // run's thread only, and the destructor's once it has ended
  Losses losses_;  // likewise
  Clock::time_point connectedAt_{};

  std::mutex mutex_;
  int fd_ = -1;  // changed only by the connecting thread, under mutex_
  bool plugged_ = false;
  Rfc2217Session session_;
  Clock::time_point formatChangedAt_{};
  ModemInputs inputs_;
  ReceivedQueue queue_;
};

}  // namespace

OpenResult<SerialLine> openRfc2217Line(const NetworkAddress& address, LineNotice notice) {
  auto line = std::make_unique<Rfc2217Line>(address, std::move(notice));
  line->connectFirst();
  return {std::move(line), {}};
}

}  // namespace ports
