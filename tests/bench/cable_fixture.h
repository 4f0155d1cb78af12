#pragma once
// Every test gets cables of its own (named after the process) and no port but the ones it sets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "bench/shared_segment.h"
#include "ports/port_space.h"

struct CableFixture : ::testing::Test {
  std::string serialCable = "test-" + std::to_string(getpid()) + "-serial";
  std::string parallelCable = "test-" + std::to_string(getpid()) + "-parallel";

  void SetUp() override {
    for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1",
                             "LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
      setenv(name, "none", 1);
  }
  void TearDown() override {
    ports::shutdownPorts();
    bench::removeCable("serial", serialCable);
    bench::removeCable("parallel", parallelCable);
  }
};

// Children forked while this process has no threads of its own (a fork beside running threads can
// hang in the allocator), each waiting until the parent opens the gate.
struct ChildGate {
  int fds[2] = {-1, -1};
  ChildGate() { EXPECT_EQ(pipe(fds), 0); }
  ~ChildGate() {
    close(fds[0]);
    close(fds[1]);
  }

  pid_t start(const std::function<bool()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
      char go = 0;
      _exit(read(fds[0], &go, 1) == 1 && body() ? 0 : 1);
    }
    return pid;
  }
  void open(int children) {
    for (int i = 0; i < children; ++i) EXPECT_EQ(write(fds[1], "g", 1), 1);
  }
};

inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::microseconds(200)))
    if (condition()) return true;
  return condition();
}
