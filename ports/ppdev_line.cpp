#include "ports/ppdev_line.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ports/fd_reader.h"
#include "ports/parallel_port.h"

namespace ports {
namespace {

// ppdev speaks in PC register values; the line interface in pin levels.
class PpdevLine final : public ParallelLine {
 public:
  explicit PpdevLine(int fd) : fd_(fd) {}

  ~PpdevLine() override {
    reader_.stop();
    ioctl(fd_, PPRELEASE);
    close(fd_);
  }

  void startWatching(std::function<void()> ackEdge) override {
    ackEdge_ = std::move(ackEdge);
    reader_.start(
        fd_,
        [this](std::span<const unsigned char>) {
          int count = 0;
          ioctl(fd_, PPCLRIRQ, &count);
          for (int i = 0; i < std::max(count, 1); ++i) ackEdge_();
        },
        false);
  }

  void writeData(std::uint8_t pins) override { ioctl(fd_, PPWDATA, &pins); }

  void writeControl(std::uint8_t pins) override {
    unsigned char reg = (pins ^ lptControl::invertedPins) & lptControl::pins;
    ioctl(fd_, PPWCONTROL, &reg);
  }

  std::uint8_t readStatus() override {
    unsigned char reg = 0;
    ioctl(fd_, PPRSTATUS, &reg);
    return static_cast<std::uint8_t>((reg ^ lptStatus::notBusy) & statusPin::all);
  }

 private:
  int fd_;
  std::function<void()> ackEdge_;
  FdReader reader_;
};

}  // namespace

OpenResult<ParallelLine> openPpdevLine(const std::string& path) {
  using Result = OpenResult<ParallelLine>;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Result::failure(errnoText("cannot open " + path));
  int mode = IEEE1284_MODE_COMPAT;
  if (ioctl(fd, PPCLAIM) != 0 || ioctl(fd, PPSETMODE, &mode) != 0) {
    Result failure = Result::failure(errnoText("cannot claim " + path));
    close(fd);
    return failure;
  }
  return {std::make_unique<PpdevLine>(fd), {}};
}

}  // namespace ports
