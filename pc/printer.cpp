#include "pc/printer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/file_gate.h"
#include "pc/program.h"
#include "pc/settings.h"

extern char** environ;

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* defaultPrinterFile = "PRN.TXT";
// A command that cannot run at all (not found, refused) ends within this time of its first line.
constexpr auto firstLineWait = std::chrono::milliseconds(500);
// How long the end of a job waits for its command; one still running then finishes on its own.
constexpr auto endWait = std::chrono::seconds(3);
constexpr auto pollPause = std::chrono::milliseconds(5);

struct PrinterState {
  int fd = -1;
  pid_t command = 0;  // the printing command, 0 when printing to a file
  int errors = -1;    // the command's standard error, kept off the screen to tell its fault
  bool fresh = false;  // the command has had no line yet
  std::string name;   // the file or the command, for messages
  bool closesAtExit = false;
};

PrinterState& printer() {
  static PrinterState p;
  return p;
}

PrinterFault fault(const std::string& what) { return PrinterFault{"Device write fault: " + what}; }

std::string because(int error) { return std::string(" (") + std::strerror(error) + ")"; }

// A file or a device (/dev/lp0, /dev/null); a FIFO that nobody reads is a fault, not a wait.
std::optional<PrinterFault> openFile(PrinterState& p, const std::string& path) {
  GatedFile file = openGated(path, FileUse::Append, FileKinds::RegularOrDevice);
  if (file.fd < 0) return fault("cannot open " + path + " (" + file.why + ")");
  p.fd = file.fd;
  p.name = path;
  return std::nullopt;
}

void closeErrors(PrinterState& p) {
  if (p.errors >= 0) ::close(p.errors);
  p.errors = -1;
}

// The first line the command wrote to its standard error, if any.
std::string firstErrorLine(const PrinterState& p) {
  char text[256];
  ssize_t n = p.errors < 0 ? -1 : ::pread(p.errors, text, sizeof text, 0);
  std::string line(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  return line.substr(0, line.find('\n'));
}

std::optional<PrinterFault> startCommand(PrinterState& p, const std::string& command) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fault("cannot start " + command + because(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  // A command such as lp announces its job on standard output, which would land on the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Its complaints would be painted into the screen: they are kept, and the first one told.
  p.errors = ::memfd_create("printer-errors", MFD_CLOEXEC);
  if (p.errors >= 0)
    posix_spawn_file_actions_adddup2(&actions, p.errors, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string shell = "/bin/sh", dashC = "-c", text = command;
  char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (rc != 0) {
    ::close(pipeFds[1]);
    closeErrors(p);
    return fault("cannot start " + command + because(rc));
  }
  p.fd = pipeFds[1];
  p.command = pid;
  p.fresh = true;
  p.name = command;
  return std::nullopt;
}

std::optional<PrinterFault> openPrinter(PrinterState& p) {
  std::string target = settings().printer.empty() ? defaultPrinterFile : settings().printer;
  std::optional<PrinterFault> f = target[0] == '|' ? startCommand(p, target.substr(1)) : openFile(p, target);
  if (!f && !p.closesAtExit) {
    p.closesAtExit = true;
    atProgramExit([] { closePrinter(); });
  }
  return f;
}

// Writes all of text; 0 or the errno of the failure. A command that has gone away gives EPIPE
// instead of the signal that would end this program.
int writeAll(int fd, std::string_view text) {
  sigset_t pipeSignal, previousMask, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
  sigpending(&pending);
  bool pipeSignalWasPending = sigismember(&pending, SIGPIPE);

  int error = 0;
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == EPIPE && !pipeSignalWasPending) {
    timespec noWait{};
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  return error;
}

std::optional<PrinterFault> commandOutcome(const PrinterState& p, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  if (std::string said = firstErrorLine(p); !said.empty()) return fault(said);
  if (WIFEXITED(status)) return fault(p.name + " ended with exit status " + std::to_string(WEXITSTATUS(status)));
  return fault(p.name + " was stopped by signal " + std::to_string(WTERMSIG(status)));
}

// The command has ended before its input did: every further line would be lost.
std::optional<PrinterFault> commandEndedEarly(PrinterState& p) {
  int status = 0;
  if (p.command == 0 || ::waitpid(p.command, &status, WNOHANG) != p.command) return std::nullopt;
  p.command = 0;
  std::optional<PrinterFault> f = commandOutcome(p, status);
  return f ? f : fault(p.name + " has ended");
}

// After the first line a new command either takes it or, when it cannot run, ends: the fault then
// belongs to this line.
std::optional<PrinterFault> firstLineTaken(PrinterState& p) {
  p.fresh = false;
  for (Clock::time_point giveUp = Clock::now() + firstLineWait; Clock::now() < giveUp;) {
    if (std::optional<PrinterFault> f = commandEndedEarly(p)) return f;
    int waiting = 0;
    if (::ioctl(p.fd, FIONREAD, &waiting) == 0 && waiting == 0) return std::nullopt;
    std::this_thread::sleep_for(pollPause);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PrinterFault> printLine(std::string_view line) {
  PrinterState& p = printer();
  if (p.fd < 0) {
    if (std::optional<PrinterFault> f = openPrinter(p)) return f;
  }
  std::string text(line);
  text += "\r\n";
  std::optional<PrinterFault> f;
  if (int error = writeAll(p.fd, text)) {
    f = error == EPIPE ? commandEndedEarly(p) : std::nullopt;
    if (!f) f = fault("cannot write " + p.name + because(error));
  } else {
    f = p.fresh ? firstLineTaken(p) : commandEndedEarly(p);
  }
  if (f) closePrinter();
  return f;
}

std::optional<PrinterFault> closePrinter() {
  PrinterState& p = printer();
  if (p.fd < 0) return std::nullopt;
  ::close(p.fd);
  p.fd = -1;
  std::optional<PrinterFault> f;
  if (p.command != 0) {
    int status = 0;
    pid_t waited = 0;
    for (Clock::time_point giveUp = Clock::now() + endWait;
         (waited = ::waitpid(p.command, &status, WNOHANG)) == 0 && Clock::now() < giveUp;)
      std::this_thread::sleep_for(pollPause);
    if (waited == p.command) f = commandOutcome(p, status);
    if (waited == 0) f = fault(p.name + " has not finished; it goes on by itself");
    p.command = 0;
  }
  closeErrors(p);
  return f;
}

}  // namespace pc
