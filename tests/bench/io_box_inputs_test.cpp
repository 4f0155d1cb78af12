/*
 * Checks the description of a bench box's inputs at three levels: as text given straight to the
 * parser, as built-in defaults run through the screens' conversions, and as settings that put a
 * box on a printer port. The settings tests change environment variables, have them taken up by
 * pc::readProgramSettings, and then reach the box through the fixture's port object. The
 * environment outlives a single test, so each test sets or clears the variables it depends on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

#include "bench/box_inputs.h"
#include "io_box_fixture.h"
#include "pc/settings.h"
#include "tests/full_disk.h"
#include "wiring/default_io_box.h"

using bench::AnalogSource;
using bench::BoxInputs;
using bench::Waveform;

namespace {

TEST(IoBoxInputText, EveryKindOfLineSetsItsInput) {
  // The text also carries what an edited file may hold: a CR LF line end, a comment after the
  // values, an empty line and a range of channels.
  bench::InputsResult r = bench::parseBoxInputs(
      "# bench for the tests\r\n"
      "channel 0 sine 1.6 3.6 100\n"
      "channel 1-8 constant 1.575   # 20 degrees\n"
      "\n"
      "channel 9 square 0.5 3.5 10 0.25\n"
      "channel 10 triangle 1 2 0.1\n"
      "channel 11 ramp 0 4 0.5\n"
      "channel 12 noise 1.9 2.1\n"
      "channel 16 da1\n"
      "pulse 1000 0.3 0.00025\n"
      "portc count 2\n");
  ASSERT_EQ(r.error, "");
  const BoxInputs& in = r.inputs;
  EXPECT_EQ(in.channels[0].wave, Waveform::Sine);
  EXPECT_EQ(in.channels[0].high, 3.6);
  EXPECT_EQ(in.channels[0].frequency, 100);
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(in.channels[c].low, 1.575) << c;
  EXPECT_EQ(in.channels[9].duty, 0.25);
  EXPECT_EQ(in.channels[11].wave, Waveform::Ramp);
  EXPECT_EQ(in.channels[12].wave, Waveform::Noise);
  EXPECT_EQ(in.channels[13].wave, Waveform::Constant);
  EXPECT_EQ(in.channels[13].low, 0) << "what the text leaves out is 0 V";
  EXPECT_EQ(in.channels[16].wave, Waveform::Da1);
  EXPECT_EQ(in.pulse.frequency, 1000);
  EXPECT_EQ(in.pulse.duty, 0.3);
  // At 1000 Hz a period is 0.001 s, so the second edge comes a quarter of a period after the
  // rising one.
  EXPECT_EQ(in.pulse.secondEdge, 0.00025);
  EXPECT_EQ(in.portC.countRate, 2);

  EXPECT_EQ(bench::parseBoxInputs("portc 0x81").inputs.portC.value, 0x81);
}

TEST(IoBoxInputText, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"channel 17 constant 1", "line 1: channels are 0 to 16, one or a range such as 1-8"},
      {"channel 8-2 constant 1", "line 1: channels are 0 to 16, one or a range such as 1-8"},
      {"\nchannel 0 sinus 1 2 3", "line 2: sources are constant, sine, square, triangle, ramp, noise, da0 and da1"},
      {"channel 0 sine 1 2", "line 1: sine takes 3 numbers"},
      {"channel 0 square 1 2 3 0.5 9", "line 1: square takes 3 or 4 numbers"},
      {"channel 0 constant 1,5", "line 1: not a number: 1,5"},
      {"channel 0 square 0 1 10 1.5", "line 1: a duty is a share from 0 to 1"},
      {"pulse 1000 0.5 0.002", "line 1: the second edge comes after the rising edge and within one period"},
      {"pulse -5", "line 1: a frequency cannot be below 0"},
      {"portc 256", "line 1: portc takes a byte (0 to 255 or 0x00 to 0xFF) or count RATE"},
      {"volts 3", "line 1: expected channel, pulse or portc"},
  };
  for (const Case& c : cases) EXPECT_EQ(bench::parseBoxInputs(c.text).error, c.error) << c.text;
}

// What the screens make of the default bench, with their own conversions.
TEST(IoBoxInputText, DefaultBenchGivesEveryScreenSomethingToShow) {
  BoxInputs in = bench::defaultBoxInputs();
  const AnalogSource& scope = in.channels[0];
  EXPECT_LT(scope.low, 2.048);
  EXPECT_GT(scope.high, 2.048) << "crosses the oscilloscope's trigger level";
  // The limits of 50 and 100 degrees allow counts from 3101 to 3601: 3601 / 26 is 138.5, and 38.5
  // / 0.385 is 100.
  double pt100High = (bench::adcCount(scope.high) / 26.0 - 100) / 0.385;
  EXPECT_LE(pt100High, 100);
  EXPECT_GE(pt100High, 50);
  for (int c = 1; c < bench::analogChannelCount; ++c) {
    for (double volts : {in.channels[c].low, in.channels[c].high}) {
      // A count of 1575 gives 80 - 480 / 8 = 20 degrees. The two limits below keep the counts
      // between 935 and 2055.
      double celsius = 80 - (bench::adcCount(volts) - 1095) / 8.0;
      EXPECT_GT(celsius, -40) << "channel " << c;
      EXPECT_LT(celsius, 100) << "channel " << c;
    }
    EXPECT_LT(in.channels[c].frequency, 1) << "channel " << c << " changes slowly";
  }
  // The division is between whole numbers, so the limits allow rounded frequencies from 6001 to
  // 7960 Hz: 8000 - 7960 = 40 gives 2, and 8000 - 6001 = 1999 gives 99.
  long humidity = (8000 - std::lround(in.pulse.frequency)) / 20;
  EXPECT_GT(humidity, 1);
  EXPECT_LT(humidity, 100);
}

struct IoBoxSettings : IoBoxFixture {
  std::string dir = ::testing::TempDir();
  // The process id keeps test programs that run side by side from sharing a file.
  std::string path(const char* name) { return dir + "/" + name + "-" + std::to_string(getpid()); }
  void write(const std::string& file, const char* text) { std::ofstream(file) << text; }
};

TEST_F(IoBoxSettings, InputFileAndDaRecordFileComeFromTheSettings) {
  std::string inputs = path("iobox-inputs"), record = path("iobox-da");
  write(inputs, "channel 3 constant 2.5\n");
  setenv("LABKIT_IOBOX", inputs.c_str(), 1);
  setenv("LABKIT_IOBOX_DA", record.c_str(), 1);
  setenv("LABKIT_LPT2", "iobox", 1);
  pc::readProgramSettings();
  port.base = 0x278;
  EXPECT_EQ(port.readAdc(3), 2500);
  port.writeDac(1, 1234);
  // The record is read after the ports are shut down, so the test does not depend on when the box
  // writes its lines.
  ports::shutdownPorts();

  std::ifstream file(record);
  std::string time, converter;
  unsigned value = 0;
  file >> time >> converter >> value;
  EXPECT_EQ(converter, "DA1");
  EXPECT_EQ(value, 1234u);
  // The dot is ninth from the end, so eight digits follow it: in 0.00012525, ten characters long,
  // it stands at index 1.
  EXPECT_EQ(time.find('.'), time.size() - 9) << time;
  std::remove(inputs.c_str());
  std::remove(record.c_str());
}

// With no screen taken, the port's messages go to standard error at once.
TEST_F(IoBoxSettings, DaRecordThatTheDiskDoesNotTakeIsToldOnce) {
  labtest::FullDisk disk(path("full-disk"));
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  const std::string record = (disk.dir() / "DA.TXT").string();
  // An inputs file named by an earlier test could add a message of its own to the captured text.
  unsetenv("LABKIT_IOBOX");
  setenv("LABKIT_IOBOX_DA", record.c_str(), 1);
  setenv("LABKIT_LPT2", "iobox", 1);
  pc::readProgramSettings();
  port.base = 0x278;
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 1000; ++i) port.writeDac(1, 1234);
  // Shutting down inside the capture makes a second message at closing time fail the comparison
  // too.
  ports::shutdownPorts();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "LABKIT_IOBOX_DA: " + record + ": No space left on device; the D/A outputs are not all recorded\n");
}

TEST_F(IoBoxSettings, BadInputFileLeavesThePortOut) {
  std::string inputs = path("iobox-bad");
  write(inputs, "channel 0 sine 1\n");
  // The line is opened without the port space, which shows the error as the opener returns it:
  // setting, file name, then the parser's own message.
  ports::OpenResult<ports::ParallelLine> opened = bench::openIoBoxLine({inputs, {}});
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error, "LABKIT_IOBOX: " + inputs + ", line 1: sine takes 3 numbers");
  std::remove(inputs.c_str());
}

std::atomic<int> interrupts{0};
void countInterrupt() {
  interrupts.fetch_add(1);
  // An 8259 holds back interrupts of the same and lower priority until this write, so without it
  // the count would stop at 1.
  ports::writePort(ports::pic::masterCommand, ports::pic::nonSpecificEoi);
}

TEST_F(IoBoxSettings, DefaultBoxSitsOnLpt1WithIrq7) {
  unsetenv("LABKIT_LPT1");
  pc::readProgramSettings();
  EXPECT_EQ(wiring::attachDefaultIoBox(), "");
  EXPECT_TRUE(port.detectPpi());
  ports::setInterruptVector(ports::vectorOfIrq(5), countInterrupt);
  ports::setInterruptVector(ports::vectorOfIrq(7), countInterrupt);
  // IRQ 5 is the counter-check: about 240 interrupts would fit into its 30 ms at 8000 Hz, yet the
  // count must not pass 20.
  for (int irq : {5, 7}) {
    interrupts = 0;
    port.irq = irq;
    port.startSampling(8000);
    // 80 come in 10 ms; a loaded machine is given longer.
    bool working = port.waitFor([] { return interrupts.load() > 20; }, std::chrono::milliseconds(irq == 7 ? 2000 : 30));
    port.stopSampling();
    EXPECT_EQ(working, irq == 7) << "irq " << irq;
  }
}

TEST_F(IoBoxSettings, DefaultBoxOnlyWhereNothingElseIsSet) {
  // A null pointer leaves the variable unset, and an empty value counts the same. "none" on LPT1
  // or a box on either port rules the default out, while a cable on LPT3 does not.
  struct Case {
    const char* lpt1;
    const char* lpt3;
    bool wanted;
  } cases[] = {{nullptr, nullptr, true}, {"", nullptr, true},      {"none", nullptr, false},
               {"iobox", nullptr, false}, {nullptr, "iobox", false}, {nullptr, "cable:x", true}};
  for (const Case& c : cases) {
    c.lpt1 ? setenv("LABKIT_LPT1", c.lpt1, 1) : unsetenv("LABKIT_LPT1");
    c.lpt3 ? setenv("LABKIT_LPT3", c.lpt3, 1) : unsetenv("LABKIT_LPT3");
    pc::readProgramSettings();
    EXPECT_EQ(wiring::wantsDefaultIoBox(wiring::readLabSettings()), c.wanted) << (c.lpt1 ? c.lpt1 : "-") << " " << (c.lpt3 ? c.lpt3 : "-");
  }
}

}  // namespace
