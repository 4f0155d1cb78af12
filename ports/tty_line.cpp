/*
 * Runs a Linux tty as the line behind a UART. openTtyLine saves the device's settings and the
 * destructor puts them back. Received bytes come through the reader's callback, lose their error
 * marks in MarkDecoder and wait in a queue for receive. On a port with modem lines a detached
 * thread waits for changes and calls notify, while inputs reads the levels and the driver's change
 * counters.
 */
#include "ports/tty_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "ports/fd_reader.h"
#include "ports/received_queue.h"

namespace ports {
namespace {

constexpr std::array<std::pair<bool ModemOutputs::*, int>, 2> outputBits{{
    {&ModemOutputs::dtr, TIOCM_DTR},
    {&ModemOutputs::rts, TIOCM_RTS},
}};

constexpr std::array<std::pair<bool ModemInputs::*, int>, 4> inputBits{{
    {&ModemInputs::cts, TIOCM_CTS},
    {&ModemInputs::dsr, TIOCM_DSR},
    {&ModemInputs::dcd, TIOCM_CD},
    {&ModemInputs::ri, TIOCM_RNG},
}};

struct BaudCode {
  int baud;
  speed_t code;
};

constexpr std::array<BaudCode, 18> standardBauds{{{50, B50},
                                                  {75, B75},
                                                  {110, B110},
                                                  {134, B134},
                                                  {150, B150},
                                                  {200, B200},
                                                  {300, B300},
                                                  {600, B600},
                                                  {1200, B1200},
                                                  {1800, B1800},
                                                  {2400, B2400},
                                                  {4800, B4800},
                                                  {9600, B9600},
                                                  {19200, B19200},
                                                  {38400, B38400},
                                                  {57600, B57600},
                                                  {115200, B115200},
                                                  {230400, B230400}}};

// The nearest rate comes from the same table, so the loop finds its code.
speed_t speedCode(int baud) {
  int nearest = nearestStandardBaud(baud);
  for (const BaudCode& b : standardBauds)
    if (b.baud == nearest) return b.code;
  return B9600;
}

}  // namespace

termios termiosFor(const termios& found, const SerialFormat& f) {
  termios t = found;
  cfmakeraw(&t);
  // Cleared first, since the settings found may have any of these set. Without HUPCL, closing the
  // port does not drop the modem lines.
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS | HUPCL);
  // CLOCAL keeps a missing carrier from hanging up the port; CREAD turns the receiver on.
  t.c_cflag |= CREAD | CLOCAL;
  constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // dataBits must be 5 to 8: 8 picks sizes[3], which is CS8.
  t.c_cflag |= sizes[f.dataBits - 5];
  if (f.stopBits == 2) t.c_cflag |= CSTOPB;
  if (f.parity != Parity::None) t.c_cflag |= PARENB;
  if (f.parity == Parity::Odd || f.parity == Parity::Mark) t.c_cflag |= PARODD;
  // CMSPAR makes the parity bit constant, and PARODD then chooses mark over space.
  if (f.parity == Parity::Mark || f.parity == Parity::Space) t.c_cflag |= CMSPAR;
  // Errors and breaks come marked in the data (0xFF 0x00 c) instead of being dropped.
  t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | ISTRIP | IXON | IXOFF);
  // Must follow cfmakeraw, which clears PARMRK.
  t.c_iflag |= PARMRK | (f.parity != Parity::None ? INPCK : 0);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speedCode(f.baud));
  cfsetospeed(&t, speedCode(f.baud));
  return t;
}

namespace {

// Undoes PARMRK: 0xFF 0xFF is a 0xFF, 0xFF 0x00 0x00 a break, 0xFF 0x00 c a spoiled c.
class MarkDecoder {
 public:
  // The state tells how much of a mark has been seen: 0 none, 1 after 0xFF, 2 after 0xFF 0x00. It
  // lasts between calls, so a mark may be split over two reads. With parity on, 41 FF 00 42 gives
  // a clean 0x41 and then 0x42 with a parity error.
  template <typename Emit>
  void feed(unsigned char c, bool parityOn, Emit emit) {
    switch (state_) {
      case 0:
        if (c == 0xFF)
          state_ = 1;
        else
          emit(ReceivedByte{c, {}});
        return;
      case 1:
        state_ = c == 0x00 ? 2 : 0;
        if (c != 0x00) emit(ReceivedByte{c, {}});
        return;
      default: {
        state_ = 0;
        ReceivedByte spoiled{c, {}};
        if (c == 0x00) {
          spoiled.errors.breakReceived = true;
          // A break holds the line low where the stop bit belongs, so it is a framing error as
          // well.
          spoiled.errors.framing = true;
        } else if (parityOn) {
          // The mark does not say which error it was, so with parity on it is counted as a parity
          // error.
          spoiled.errors.parity = true;
        } else {
          spoiled.errors.framing = true;
        }
        emit(spoiled);
      }
    }
  }

 private:
  int state_ = 0;
};

// TIOCMIWAIT cannot be interrupted short of a signal, so the thread that waits in it is left to
// end on the next line change, holding its own descriptor; stopping only cuts it off from notify.
struct ModemWatch {
  // Held while notify runs, so the destructor waits for a call in progress, and none begins after
  // stopped is set.
  std::mutex mutex;
  bool stopped = false;
  std::function<void()> notify;
};

void watchModemLines(int fd, std::shared_ptr<ModemWatch> watch) {
  for (;;) {
    int r = ioctl(fd, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_CD | TIOCM_RNG);
    std::lock_guard lock(watch->mutex);
    // A driver that cannot wait for changes ends the thread here; an interrupted wait goes on to
    // notify.
    if (watch->stopped || (r < 0 && errno != EINTR)) break;
    watch->notify();
  }
  close(fd);
}

class TtyLine final : public SerialLine {
 public:
  TtyLine(int fd, const termios& saved, bool hasModemLines, int savedModemBits)
      : fd_(fd), saved_(saved), hasModemLines_(hasModemLines), savedModemBits_(savedModemBits) {
    setFormat(format_);
    serial_icounter_struct counts{};
    // Without these counters inputs() still gives the levels, but its change flags stay false.
    countsWork_ = hasModemLines_ && ioctl(fd_, TIOCGICOUNT, &counts) == 0;
    // The starting point for comparison, so that changes counted before the port was opened are
    // not reported.
    lastCounts_ = counts;
  }

  ~TtyLine() override {
    // The reader stops first, because its callback uses the queue and notify_; the descriptor is
    // closed last, after the settings are restored through it.
    reader_.stop();
    if (modemWatch_) {
      std::lock_guard lock(modemWatch_->mutex);
      modemWatch_->stopped = true;
    }
    tcsetattr(fd_, TCSANOW, &saved_);
    if (hasModemLines_) ioctl(fd_, TIOCMSET, &savedModemBits_);
    close(fd_);
  }

  void startWatching(std::function<void()> notify) override {
    notify_ = notify;
    reader_.start(fd_, [this](std::span<const unsigned char> bytes) {
      // Atomic because setFormat may change it while the reader's callback runs; one chunk is
      // decoded under one setting.
      bool parityOn = parityOn_.load();
      for (unsigned char c : bytes) decoder_.feed(c, parityOn, [this](ReceivedByte b) { queue_.push(b); });
      // Called after the characters are queued, so that a receive made from within it finds them.
      notify_();
    });
    if (!hasModemLines_) return;
    // The thread gets a duplicate, because it may still be waiting after the destructor has closed
    // fd_.
    int watchFd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (watchFd < 0) return;
    modemWatch_ = std::make_shared<ModemWatch>();
    modemWatch_->notify = std::move(notify);
    std::thread(watchModemLines, watchFd, modemWatch_).detach();
  }

  void setFormat(const SerialFormat& format) override {
    format_ = format;
    parityOn_.store(format.parity != Parity::None);
    // Built from the saved settings each time, so nothing of an earlier format is carried over.
    termios t = termiosFor(saved_, format);
    tcsetattr(fd_, TCSANOW, &t);
  }

  void setBreak(bool on) override { ioctl(fd_, on ? TIOCSBRK : TIOCCBRK); }

  void discardReceived() override {
    // The kernel's input goes first: in the other order, bytes the reader moved between the two
    // steps would stay in the queue.
    tcflush(fd_, TCIFLUSH);
    queue_.clear();
  }

  Clock::time_point send(std::uint8_t byte) override {
    // The kernel's buffer is the transmitter here; wait only when it is full.
    while (write(fd_, &byte, 1) < 0 && (errno == EAGAIN || errno == EINTR)) {
      // If no room appears within 100 ms, or the poll fails, the character is given up so that a
      // stalled port cannot hang the caller.
      pollfd out{fd_, POLLOUT, 0};
      if (poll(&out, 1, 100) <= 0) break;
    }
    return Clock::now();
  }

  std::optional<ReceivedByte> receive(bool receiverFull) override { return queue_.take(receiverFull); }

  void setOutputs(ModemOutputs outputs) override {
    if (!hasModemLines_) return;
    int on = tiocmBitsOf(outputs);
    // The lines of these two that are not on: with DTR alone wanted, off is TIOCM_RTS. Setting and
    // clearing by bit leaves other modem bits alone.
    int off = tiocmBitsOf({true, true}) & ~on;
    ioctl(fd_, TIOCMBIS, &on);
    ioctl(fd_, TIOCMBIC, &off);
  }

  ModemInputs inputs() override {
    ModemInputs in;
    int bits = 0;
    if (!hasModemLines_ || ioctl(fd_, TIOCMGET, &bits) != 0) return in;
    in = modemInputsOf(bits);
    serial_icounter_struct counts{};
    if (countsWork_ && ioctl(fd_, TIOCGICOUNT, &counts) == 0) {
      // A counter moves even when a line has gone on and off again between two calls, so a short
      // pulse is still seen. Storing the counts below makes each change show once.
      in.ctsChanged = counts.cts != lastCounts_.cts;
      in.dsrChanged = counts.dsr != lastCounts_.dsr;
      in.dcdChanged = counts.dcd != lastCounts_.dcd;
      in.riTrailingEdge = counts.rng != lastCounts_.rng;
      lastCounts_ = counts;
    }
    return in;
  }

 private:
  int fd_;
  termios saved_;
  bool hasModemLines_;
  int savedModemBits_;
  bool countsWork_ = false;
  serial_icounter_struct lastCounts_{};
  SerialFormat format_;
  std::atomic<bool> parityOn_{false};
  MarkDecoder decoder_;
  ReceivedQueue queue_;
  std::function<void()> notify_;
  std::shared_ptr<ModemWatch> modemWatch_;
  // Declared last and so destroyed first, before the queue and decoder that its callback uses.
  FdReader reader_;
};

}  // namespace

// On a tie the lower rate stays, since the table ascends and only a smaller distance replaces it:
// 14400 is 4800 away from both 9600 and 19200 and gives 9600.
int nearestStandardBaud(int baud) {
  int best = standardBauds[0].baud;
  for (const BaudCode& b : standardBauds)
    if (std::abs(b.baud - baud) < std::abs(best - baud)) best = b.baud;
  return best;
}

int tiocmBitsOf(ModemOutputs outputs) {
  int bits = 0;
  for (auto [line, bit] : outputBits)
    if (outputs.*line) bits |= bit;
  return bits;
}

ModemInputs modemInputsOf(int tiocmBits) {
  ModemInputs in;
  for (auto [line, bit] : inputBits) in.*line = (tiocmBits & bit) != 0;
  return in;
}

OpenResult<SerialLine> openTtyLine(const std::string& path) {
  // O_NONBLOCK keeps open from waiting for a carrier and makes a full buffer show as EAGAIN, which
  // send relies on.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenResult<SerialLine>::failure(errnoText("cannot open " + path));
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) {
    // The message is made before close, which could overwrite errno.
    auto failure = OpenResult<SerialLine>::failure(errnoText(path + " is not a serial port"));
    close(fd);
    return failure;
  }
  int modemBits = 0;
  // A device that refuses this call, as a pseudo-terminal does, still opens, but without modem
  // lines.
  bool hasModemLines = ioctl(fd, TIOCMGET, &modemBits) == 0;
  return {std::make_unique<TtyLine>(fd, saved, hasModemLines, modemBits), {}};
}

}  // namespace ports
