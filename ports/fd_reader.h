#pragma once
// A thread that reads whatever a file descriptor brings and hands it on, for the backends that
// sit on a Linux device. It can be stopped however long the device stays quiet.
#include <functional>
#include <span>
#include <string>
#include <thread>

namespace ports {

class FdReader {
 public:
  using Received = std::function<void(std::span<const unsigned char> bytes)>;

  FdReader() = default;
  ~FdReader();
  FdReader(const FdReader&) = delete;
  FdReader& operator=(const FdReader&) = delete;

  // Calls received for every chunk read, on its own thread. With readBytes false the thread only
  // waits for the descriptor to become readable (a ppdev interrupt) and calls received with nothing.
  void start(int fd, Received received, bool readBytes = true);
  void stop();

 private:
  void run(int fd, bool readBytes);

  int wakeFd_ = -1;
  Received received_;
  std::thread thread_;
};

std::string errnoText(const std::string& what);

}  // namespace ports
