#include "pc/terminal/terminal_session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "pc/exit_signals.h"

namespace pc {
namespace {

constexpr char enterSequence[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";
constexpr char leaveSequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

constexpr std::size_t handledSignalCount = 5;

// Signal handlers can reach the session only through plain statics like these.
struct Session {
  std::atomic<bool> active{false};
  int fd = -1;
  termios savedModes{};
  std::atomic<bool> resized{false};
  struct sigaction previous[handledSignalCount]{};
};
Session session;

// Only async-signal-safe calls: this also runs inside signal handlers.
void restoreTerminal() {
  if (!session.active.exchange(false)) return;
  if (::write(session.fd, leaveSequence, sizeof leaveSequence - 1) < 0) {
    // Nothing more can be done for a terminal that is gone; its modes are still put back below.
  }
  ::tcsetattr(session.fd, TCSAFLUSH, &session.savedModes);
}

// The handler is reset to the default on entry, so raising the signal again ends the process as
// the crash would have.
void onCrash(int signo) {
  restoreTerminal();
  ::raise(signo);
}

void onResize(int) { session.resized.store(true); }

struct Handling {
  int signo;
  void (*handler)(int);
  unsigned flags;
};
constexpr Handling handlings[] = {
    {SIGSEGV, onCrash, SA_RESETHAND},   {SIGBUS, onCrash, SA_RESETHAND},     {SIGFPE, onCrash, SA_RESETHAND},
    {SIGABRT, onCrash, SA_RESETHAND},   {SIGWINCH, onResize, SA_RESTART},
};
static_assert(std::size(handlings) == handledSignalCount);

void installHandlers() {
  for (std::size_t i = 0; i < std::size(handlings); ++i) {
    struct sigaction action {};
    action.sa_handler = handlings[i].handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(handlings[i].flags);
    ::sigaction(handlings[i].signo, &action, &session.previous[i]);
  }
}

void removeHandlers() {
  for (std::size_t i = 0; i < std::size(handlings); ++i) ::sigaction(handlings[i].signo, &session.previous[i], nullptr);
}

termios rawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

bool beginTerminalSession(int fd, std::string& whyNot) {
  if (session.active.load()) {
    whyNot = "the terminal is already in use";
    return false;
  }
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    whyNot = std::string("no terminal: ") + std::strerror(errno);
    return false;
  }
  termios raw = rawModes(saved);
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    whyNot = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  session.fd = fd;
  session.savedModes = saved;
  session.resized.store(false);
  session.active.store(true);
  installHandlers();
  setEmergencyRestore(restoreTerminal);
  // A program that leaves by std::exit() past its own frame still gets its terminal back.
  [[maybe_unused]] static const bool atExitRegistered = std::atexit(restoreTerminal) == 0;
  writeAll(fd, enterSequence);
  return true;
}

void endTerminalSession() {
  if (!session.active.load()) return;
  restoreTerminal();
  removeHandlers();
  setEmergencyRestore(nullptr);
}

bool takeTerminalResized() { return session.resized.exchange(false); }

std::optional<TerminalSize> terminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace pc
