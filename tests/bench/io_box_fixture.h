/*
 * Keeps a test apart from the machine's own settings: each serial and parallel port is set to
 * "none", and a box comes only with attachBox. TearDown shuts the ports down for the next test.
 */
#pragma once
// A box of the test's own on LPT1, and no other port.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "bench/io_box.h"
#include "bench/io_box_line.h"
#include "drivers/io_box_sequences.h"
#include "ports/port_space.h"

struct IoBoxFixture : ::testing::Test {
  std::shared_ptr<bench::IoBox> box;
  BoxPort port;

  void SetUp() override {
    for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1",
                             "LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
      setenv(name, "none", 1);
    unsetenv("LABKIT_IOBOX");
    unsetenv("LABKIT_IOBOX_DA");
  }
  void TearDown() override { ports::shutdownPorts(); }

  void attachBox(const bench::BoxInputs& inputs) {
    box = std::make_shared<bench::IoBox>(inputs);
    // Recording starts before the line is attached, so the record has the first D/A write too.
    box->keepDaRecord();
    ports::attachParallelLine(1, bench::makeIoBoxLine(box));
  }
};

inline bench::AnalogSource constantVolts(double v) { return bench::AnalogSource{bench::Waveform::Constant, v, v}; }
