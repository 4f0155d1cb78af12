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

inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::microseconds(200)))
    if (condition()) return true;
  return condition();
}
