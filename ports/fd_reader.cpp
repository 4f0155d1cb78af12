/*
 * Waits on a thread of its own for a device descriptor and passes what arrives to a callback.
 * start sets the callback and an eventfd before the thread exists, so run uses both without a
 * lock; stop signals the eventfd, joins, and only then closes it. The device descriptor is never
 * closed here.
 */
#include "ports/fd_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace ports {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

FdReader::~FdReader() { stop(); }

void FdReader::start(int fd, Received received, bool readBytes) {
  received_ = std::move(received);
  wakeFd_ = eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this, fd, readBytes] { run(fd, readBytes); });
}

void FdReader::stop() {
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  thread_.join();
  close(wakeFd_);
  wakeFd_ = -1;
}

void FdReader::run(int fd, bool readBytes) {
  unsigned char buffer[512];
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the device, so a stream of incoming data cannot hold up stop.
    if (fds[1].revents) return;
    if (fds[0].revents & (POLLERR | POLLNVAL)) return;
    // A pseudo-terminal whose other side is closed reports a hang-up until someone opens it again.
    if ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN)) {
      // A lasting hang-up makes poll return at once; waiting 50 ms on the eventfd alone avoids a
      // busy loop.
      pollfd wake{wakeFd_, POLLIN, 0};
      if (poll(&wake, 1, 50) > 0) return;
      continue;
    }
    if (!readBytes) {
      received_({});
      continue;
    }
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) received_(std::span<const unsigned char>(buffer, static_cast<std::size_t>(got)));
  }
}

}  // namespace ports
