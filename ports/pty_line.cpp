#include "ports/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "ports/fd_reader.h"
#include "ports/received_queue.h"

namespace ports {
namespace {

class PtyLine final : public SerialLine {
 public:
  PtyLine(int master, int slave, std::string linkPath, std::string slavePath)
      : master_(master), slave_(slave), linkPath_(std::move(linkPath)), slavePath_(std::move(slavePath)) {}

  ~PtyLine() override {
    reader_.stop();
    char target[PATH_MAX];
    // The link is removed only if it still points at this slave, since something else may have
    // replaced it. readlink adds no terminating zero, so n gives the length.
    ssize_t n = readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) unlink(linkPath_.c_str());
    close(slave_);
    close(master_);
  }

  void startWatching(std::function<void()> notify) override {
    notify_ = std::move(notify);
    reader_.start(master_, [this](std::span<const unsigned char> bytes) {
      for (unsigned char c : bytes) queue_.push(ReceivedByte{c, {}});
      notify_();
    });
  }

  // The program at the other side sets its own speed and format.
  void setFormat(const SerialFormat&) override {}
  void setBreak(bool) override {}

  Clock::time_point send(std::uint8_t byte) override {
    // The master is non-blocking, so a full buffer gives EAGAIN; each round waits up to 100 ms for
    // room and tries again.
    while (write(master_, &byte, 1) < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd out{master_, POLLOUT, 0};
      // Nobody reading at the other side: the character is lost, as on an unplugged wire.
      if (poll(&out, 1, 100) <= 0) break;
    }
    return Clock::now();
  }

  std::optional<ReceivedByte> receive(bool receiverFull) override { return queue_.take(receiverFull); }

  void discardReceived() override {
    tcflush(master_, TCIFLUSH);
    queue_.clear();
  }

  void setOutputs(ModemOutputs) override {}

  ModemInputs inputs() override {
    ModemInputs in;
    in.cts = true;
    in.dsr = true;
    return in;
  }

 private:
  int master_;
  int slave_;  // kept open so that the master does not see a hang-up while the outside reconnects
  std::string linkPath_;
  std::string slavePath_;
  ReceivedQueue queue_;
  std::function<void()> notify_;
  FdReader reader_;
};

// What a port of this kind leaves behind when its program is killed: a link to a pseudo-terminal.
bool isPtyLink(const std::string& path) {
  char target[PATH_MAX];
  ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 && std::string_view(target, static_cast<std::size_t>(n)).starts_with("/dev/pts/");
}

// Only a link to a pseudo-terminal is replaced; any other name is the user's and stays.
std::string placeLink(const std::string& linkPath, const std::string& slavePath) {
  struct stat st {};
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return linkPath + " exists and is not a link; choose another path";
    if (!isPtyLink(linkPath)) return linkPath + " exists and is not a pseudo-terminal's link; choose another path";
    unlink(linkPath.c_str());
  }
  if (symlink(slavePath.c_str(), linkPath.c_str()) != 0) return errnoText("cannot make the link " + linkPath);
  return {};
}

}  // namespace

OpenResult<SerialLine> openPtyLine(const std::string& linkPath) {
  using Result = OpenResult<SerialLine>;
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0) return Result::failure(errnoText("cannot make a pseudo-terminal"));
  // The slave can be opened only after grantpt and unlockpt; if either fails, name is null and
  // slave becomes -1.
  const char* name = (grantpt(master) == 0 && unlockpt(master) == 0) ? ptsname(master) : nullptr;
  int slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) {
    Result failure = Result::failure(errnoText("cannot open a pseudo-terminal"));
    close(master);
    return failure;
  }
  std::string slavePath = name;
  // Raw mode keeps the terminal from echoing, translating line ends or holding input for a whole
  // line.
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  if (std::string why = placeLink(linkPath, slavePath); !why.empty()) {
    // No PtyLine owns the descriptors yet, so they are closed here.
    close(slave);
    close(master);
    return Result::failure(why);
  }
  return {std::make_unique<PtyLine>(master, slave, linkPath, slavePath), {}};
}

}  // namespace ports
