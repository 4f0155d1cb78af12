#include "pc/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/program.h"

extern char** environ;

namespace pc {
namespace {

constexpr const char* defaultPrinterFile = "PRN.TXT";

struct PrinterState {
  int fd = -1;
  pid_t command = 0;  // the printing command, 0 when printing to a file
  std::string name;   // the file or the command, for messages
  bool closesAtExit = false;
};

PrinterState& printer() {
  static PrinterState p;
  return p;
}

PrinterFault fault(const std::string& what) { return PrinterFault{"Device write fault: " + what}; }

std::string because(int error) { return std::string(" (") + std::strerror(error) + ")"; }

std::optional<PrinterFault> openFile(PrinterState& p, const std::string& path) {
  p.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (p.fd < 0) return fault("cannot open " + path + because(errno));
  p.name = path;
  return std::nullopt;
}

std::optional<PrinterFault> startCommand(PrinterState& p, const std::string& command) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fault("cannot start " + command + because(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  // A command such as lp announces its job on standard output, which would land on the screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string shell = "/bin/sh", dashC = "-c", text = command;
  char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (rc != 0) {
    ::close(pipeFds[1]);
    return fault("cannot start " + command + because(rc));
  }
  p.fd = pipeFds[1];
  p.command = pid;
  p.name = command;
  return std::nullopt;
}

std::optional<PrinterFault> openPrinter(PrinterState& p) {
  const char* setting = std::getenv("LABKIT_PRINTER");
  std::string target = setting && *setting ? setting : defaultPrinterFile;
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

std::optional<PrinterFault> commandOutcome(const std::string& command, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  if (WIFEXITED(status)) return fault(command + " ended with exit status " + std::to_string(WEXITSTATUS(status)));
  return fault(command + " was stopped by signal " + std::to_string(WTERMSIG(status)));
}

// The command has ended before its input did: every further line would be lost.
std::optional<PrinterFault> commandEndedEarly(PrinterState& p) {
  int status = 0;
  if (p.command == 0 || ::waitpid(p.command, &status, WNOHANG) != p.command) return std::nullopt;
  p.command = 0;
  std::optional<PrinterFault> f = commandOutcome(p.name, status);
  return f ? f : fault(p.name + " has ended");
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
    f = commandEndedEarly(p);
  }
  if (f) closePrinter();
  return f;
}

std::optional<PrinterFault> closePrinter() {
  PrinterState& p = printer();
  if (p.fd < 0) return std::nullopt;
  ::close(p.fd);
  p.fd = -1;
  if (p.command == 0) return std::nullopt;
  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(p.command, &status, 0);
  } while (waited < 0 && errno == EINTR);
  p.command = 0;
  return waited < 0 ? std::nullopt : commandOutcome(p.name, status);
}

}  // namespace pc
