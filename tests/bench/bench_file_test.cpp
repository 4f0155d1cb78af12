// The bench file of LABKIT_IOBOX as a user writes it: values each field can use, files that are no
// bench file, and the README's example, which must work as printed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/box_inputs.h"
#include "bench/io_box_line.h"

namespace {

// A nan compares false with any bound, so a plain range check would let it pass. It and inf are
// refused as not being numbers, while 1e300 is finite and fails on the range; portc count gives
// its one range message for both kinds.
TEST(BenchFile, ValuesOutsideWhatAFieldCanTakeAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"channel 0 sine nan 2 100", "line 1: not a number: nan"},
      {"channel 0 constant inf", "line 1: not a number: inf"},
      {"channel 0 square 0 1 10 nan", "line 1: not a number: nan"},
      {"channel 0 sine 1 1e300 100", "line 1: a voltage lies from -10 to 10 V"},
      {"channel 0 constant -10.5", "line 1: a voltage lies from -10 to 10 V"},
      {"channel 0 sine 1 2 1e300", "line 1: a frequency lies from 0 to 1000000 Hz"},
      {"pulse nan 0.5", "line 1: not a number: nan"},
      {"pulse 1e300 0.5", "line 1: a frequency lies from 0 to 1000000 Hz"},
      {"pulse 1000 nan", "line 1: not a number: nan"},
      {"pulse 1000 0.5 -inf", "line 1: not a number: -inf"},
      {"portc count 1e300", "line 1: portc count takes a rate above 0, up to 1000000"},
      {"portc count nan", "line 1: portc count takes a rate above 0, up to 1000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(bench::parseBoxInputs(c.text).error, c.error) << c.text;

  // The limits themselves are allowed: -10 and 10 V, and 1000000 Hz.
  bench::InputsResult edges = bench::parseBoxInputs("channel 0 sine -10 10 1000000\npulse 1000000 0.5\n");
  EXPECT_EQ(edges.error, "");
  EXPECT_EQ(edges.inputs.channels[0].low, -10);
  EXPECT_EQ(edges.inputs.pulse.frequency, 1000000);
}

TEST(BenchFile, SettingThatNamesNoBenchFileIsRefusedWithItsName) {
  // /dev/zero opens normally and never reaches an end, so it has to be refused by its type, not by
  // reading it.
  ports::OpenResult<ports::ParallelLine> opened = bench::openIoBoxLine({"/dev/zero", {}});
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error, "LABKIT_IOBOX: /dev/zero: is a device, not a file");

  std::string folder = ::testing::TempDir();
  EXPECT_EQ(bench::openIoBoxLine({folder, {}}).error, "LABKIT_IOBOX: " + folder + ": is a directory, not a file");
}

// The indented block after the README's words on the input file, as printed there.
std::string readmeBenchBlock() {
  // Read from the source tree, so an edit to the README is tested as it stands.
  std::ifstream readme(std::filesystem::path(LABKIT_SOURCE_DIR) / "README.md");
  std::string line, block;
  bool after = false;
  while (std::getline(readme, line)) {
    if (line.find("An input file describes the whole bench") != std::string::npos) after = true;
    if (!after) continue;
    // Four spaces mark the example. Lines before it are skipped; the first line without the indent
    // ends it, even an empty one, so the example has to be one unbroken run.
    if (line.starts_with("    ")) {
      block += line.substr(4) + "\n";
    } else if (!block.empty()) {
      break;
    }
  }
  return block;
}

TEST(BenchFile, ReadmeExampleIsAValidFileAsPrinted) {
  std::string block = readmeBenchBlock();
  // If the README's introducing words change, the block comes back empty and the test stops here.
  ASSERT_NE(block.find("channel 0 sine"), std::string::npos) << block;
  bench::InputsResult r = bench::parseBoxInputs(block);
  ASSERT_EQ(r.error, "") << block;
  // Values from different lines of the example, so that an entry stored under the wrong channel or
  // field shows.
  EXPECT_EQ(r.inputs.channels[0].frequency, 100);
  EXPECT_EQ(r.inputs.channels[9].duty, 0.25);
  EXPECT_EQ(r.inputs.channels[13].wave, bench::Waveform::Da0);
  EXPECT_EQ(r.inputs.pulse.secondEdge, 0.00025);
  EXPECT_EQ(r.inputs.portC.countRate, 2);
}

}  // namespace
