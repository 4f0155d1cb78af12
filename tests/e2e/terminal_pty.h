#pragma once
// A program of the kit started on a pseudo-terminal of its own, as from a terminal emulator, and
// the screen that a terminal would show of what it writes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/pc/terminal_vt.h"

namespace e2e {

class PtyProgram {
 public:
  PtyProgram(const std::string& program, const std::vector<std::pair<std::string, std::string>>& environment,
             int columns = 80, int rows = 25, int cellWidth = 0, int cellHeight = 0)
      : vt_(columns, rows) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns),
                 static_cast<unsigned short>(columns * cellWidth), static_cast<unsigned short>(rows * cellHeight)};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    tcgetattr(slave_, &original_);
    pid_ = fork();
    if (pid_ == 0) {
      rlimit noCore{0, 0};  // the crash cases should not leave core files behind
      setrlimit(RLIMIT_CORE, &noCore);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      ::close(master_);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const labkit_test::VirtualTerminal& screen() const { return vt_; }
  const std::string& output() const { return output_; }
  termios originalModes() const { return original_; }
  termios modes() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }

  void type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) return;
  }

  // As a user drags the terminal's window to another size: the program is told by SIGWINCH, and
  // the screen starts blank at the new size, since a resized program draws all of it again.
  void resize(int columns, int rows) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    vt_ = labkit_test::VirtualTerminal(columns, rows);
  }

  // Reads what the program writes until the screen satisfies the test or the time is up.
  bool waitFor(const std::function<bool(const labkit_test::VirtualTerminal&)>& done, int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done(vt_)) {
      if (std::chrono::steady_clock::now() >= until) return false;
      readFor(20);
    }
    return true;
  }
  bool waitForText(int row, const std::string& utf8, int timeoutMs = 5000) {
    return waitFor([&](const labkit_test::VirtualTerminal& vt) { return vt.rowText(row).find(utf8) != std::string::npos; },
                   timeoutMs);
  }

  // The wait status once the program has ended, reading its output meanwhile; -1 if it did not end.
  int waitExit(int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        readFor(0);
        return status;
      }
      readFor(20);
    }
    return -1;
  }

 private:
  void readFor(int ms) {
    pollfd p{master_, POLLIN, 0};
    char bytes[4096];
    while (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) return;
      output_.append(bytes, static_cast<std::size_t>(n));
      vt_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      ms = 0;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  termios original_{};
  labkit_test::VirtualTerminal vt_;
  std::string output_;
};

}  // namespace e2e
