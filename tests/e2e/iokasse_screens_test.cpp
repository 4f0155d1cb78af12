// iokasse's measuring screens run headless on the bench box: each screen's picture, and what the
// recorder, player, echo, generator and test put in files and on the D/A converters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "pc/png.h"
#include "tests/e2e/picture_compare.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/steady_bench.h"
#include "tests/full_disk.h"

namespace e2e {
namespace {

const std::filesystem::path expected = std::filesystem::path(LABKIT_E2E_DIR) / "expected" / "iokasse";

struct ScreensRun {
  RunResult result;
  std::filesystem::path dir;
  std::filesystem::path dump() const { return dir / "dump"; }
  std::filesystem::path daRecord() const { return dir / "da.txt"; }
  std::string text(const std::string& name) const { return readFile(dump() / name); }
};

// benchText is the box's inputs as LABKIT_IOBOX reads them; empty for the default bench.
// adjust changes the request before the run (a signal to send, another working folder).
ScreensRun runScreens(const std::string& name, const std::string& script, const std::string& benchText = "",
                      const std::function<void(const ScreensRun&, RunRequest&)>& adjust = {}) {
  ScreensRun run{{}, freshDir("iokasse-screens-" + name)};
  writeFile(run.dir / "keys.txt", script);
  RunRequest request;
  request.program = LABKIT_IOKASSE;
  request.environment = {{"LABKIT_SCREEN", "headless"},         {"LABKIT_KEYS", (run.dir / "keys.txt").string()},
                         {"LABKIT_DUMP", run.dump().string()},  {"LABKIT_GRAPHICS", ""},
                         {"LABKIT_IOBOX_DA", run.daRecord().string()}};
  std::string bench;
  if (!benchText.empty()) {
    writeFile(run.dir / "bench.txt", benchText);
    bench = (run.dir / "bench.txt").string();
  }
  request.environment.push_back({"LABKIT_IOBOX", bench});
  for (const char* port : {"LABKIT_LPT1", "LABKIT_LPT4"})
    request.environment.push_back({port, ""});
  request.workDir = run.dir;
  request.timeLimitMs = 40000;
  if (adjust) adjust(run, request);
  run.result = runProgram(request);
  return run;
}

struct Area {
  int left, top, right, bottom;  // pixels, both edges included
  bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The same picture apart from the areas where the screen shows how far a running curve or count
// has got when the snap is taken.
void expectSamePictureOutside(const std::filesystem::path& actual, const std::filesystem::path& wanted,
                              const std::vector<Area>& moving) {
  pc::PngPicture a = pc::readPng(actual.string()), w = pc::readPng(wanted.string());
  ASSERT_TRUE(a.error.empty() && w.error.empty()) << actual << a.error << w.error;
  ASSERT_EQ(a.width * a.height, w.width * w.height);
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      bool moves = false;
      for (const Area& m : moving) moves = moves || m.holds(x, y);
      if (!moves && !(a.pixels[y * a.width + x] == w.pixels[y * w.width + x]) && differing++ < 5)
        ADD_FAILURE() << actual << " differs at (" << x << ", " << y << ")";
    }
  EXPECT_EQ(differing, 0);
}

// Rows top..bottom of two pictures alike.
::testing::AssertionResult sameRows(const std::filesystem::path& one, const std::filesystem::path& other, int top,
                                    int bottom) {
  pc::PngPicture a = pc::readPng(one.string()), b = pc::readPng(other.string());
  if (!a.error.empty() || !b.error.empty() || a.width != b.width) return ::testing::AssertionFailure() << a.error << b.error;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!(a.pixels[y * a.width + x] == b.pixels[y * b.width + x]))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
  return ::testing::AssertionSuccess();
}

void expectScreens(const ScreensRun& run, const std::vector<std::string>& names) {
  for (const std::string& name : names) expectSamePicture(run.dump() / (name + ".png"), expected / (name + ".png"));
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct DaSample {
  double time = 0;
  int converter = 0;
  int value = 0;
};

std::vector<DaSample> readDaRecord(const std::filesystem::path& path) {
  std::vector<DaSample> samples;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    DaSample s;
    if (std::sscanf(line.c_str(), "%lf DA%d %d", &s.time, &s.converter, &s.value) == 3) samples.push_back(s);
  }
  return samples;
}

std::vector<DaSample> ofConverter(const std::vector<DaSample>& record, int converter) {
  std::vector<DaSample> out;
  for (const DaSample& s : record)
    if (s.converter == converter) out.push_back(s);
  return out;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

constexpr const char* displayKeys = R"(idle
type 1
idle
type 1
wait 700
snap io-read
type \e
wait 1200
idle
type 2
wait 700
snap io-write
type \e
idle
type 3
wait 500
snap ad-displayer
type \e
idle
type 4
wait 800
snap scroll-displayer
type \e
idle
type N
wait 700
snap pt100
type \e
idle
type T
wait 500
snap temperature-16
type \e
idle
type I
wait 500
snap temperature-8
type \e
idle
snap menu
type G
wait 500
snap ohms-law
type \e
idle
type L
wait 1200
snap graph
type \e
idle
type L
wait 10600
idle
snap menu-after-graph
type Q
wait 50
)";

TEST(IokasseScreens, DisplaysAndGraphsOfSteadyInputs) {
  ScreensRun run = runScreens("displays", displayKeys, steadyBench());
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  expectScreens(run, {"io-read", "ad-displayer", "pt100", "temperature-16", "temperature-8"});
  EXPECT_TRUE(sameRows(run.dump() / "temperature-8.png", run.dump() / "temperature-16.png", 320, 349))
      << "the footer \"Esc: Afslut\" of the 8-channel screen as on the 16-channel one";
  // Which of the two patterns is up when the snap comes depends on the moment; both must have been.
  expectSamePictureOutside(run.dump() / "io-write.png", expected / "io-write.png", {{0, 172, 639, 188}});
  EXPECT_TRUE(holds(run.text("io-read.txt"), " 1 0 0 0 0 0 0 1")) << "port C at 0x81";
  EXPECT_TRUE(holds(run.text("io-write.txt"), "0 1 0 1 0 1 0 1\n")) << "the first half second";
  EXPECT_TRUE(holds(run.text("io-write.txt"), "1 0 1 0 1 0 1 0\n")) << "the second";
  expectSamePicture(run.dump() / "menu.png", expected / "menu.png");
  // The newest point of each curve lies somewhere in the last 20 pixels of its window.
  std::vector<Area> curveEnds;
  for (int row = 0; row < 4; ++row)
    for (int left : {70, 320}) curveEnds.push_back({left + 220, 100 + 50 * row, left + 240, 140 + 50 * row});
  expectSamePictureOutside(run.dump() / "scroll-displayer.png", expected / "scroll-displayer.png", curveEnds);

  expectSamePicture(run.dump() / "ohms-law.png", expected / "ohms-law.png");
  // The dots run across the window from the left; how far they have got depends on the moment.
  expectSamePictureOutside(run.dump() / "graph.png", expected / "graph.png", {{70, 100, 570, 300}});
  // GRAF ended by Esc keeps that key, so a full run without a key returns to the menu by itself.
  expectSamePicture(run.dump() / "menu-after-graph.png", expected / "menu.png");
}

constexpr const char* meterKeys = R"(idle
type 1
idle
type 6
wait 300
key Up
wait 300
snap frequency
type \e
idle
type H
wait 300
snap counter
type \e
idle
type 7
wait 500
snap period
type \e
idle
type F
wait 500
snap phase
type \e
idle
type M
wait 2200
snap humidity
type \e
wait 1200
idle
type Q
wait 50
)";

TEST(IokasseScreens, TimerMetersOfAPulseInput) {
  ScreensRun run = runScreens("meters", meterKeys, steadyBench());
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  expectScreens(run, {"frequency", "period", "phase", "humidity"});
  EXPECT_TRUE(holds(run.text("frequency.txt"), "Måletid:  20 mS")) << "Up from 10 ms";
  EXPECT_TRUE(holds(run.text("frequency.txt"), "    6400 Hz"));
  EXPECT_TRUE(holds(run.text("period.txt"), "    0.0002 Sec\n"));
  EXPECT_TRUE(holds(run.text("period.txt"), " 6400.0000 Hz\n"));
  EXPECT_TRUE(holds(run.text("phase.txt"), "0.00009375 Sec\n"));
  EXPECT_TRUE(holds(run.text("humidity.txt"), " 80\n")) << "(8000 - 6400) / 20";
  // The count runs on: only its digits change.
  expectSamePictureOutside(run.dump() / "counter.png", expected / "counter.png", {{0, 160, 639, 180}});
}

constexpr const char* generatorKeys = R"(idle
type 1
idle
type S
wait 500
snap sine-generator
type \e
idle
type E
idle
snap echo
type \e
idle
type X
wait 300
snap test
type Q
wait 200
)";

TEST(IokasseScreens, GeneratorEchoAndTestDriveTheConverters) {
  ScreensRun run = runScreens("generators", generatorKeys);
  ASSERT_EQ(run.result.exitCode, 0) << "Q ends TEST and then the program: " << run.result.errorOutput;
  expectScreens(run, {"sine-generator", "echo", "test"});

  std::vector<DaSample> record = readDaRecord(run.daRecord());
  // The generator's 100 Hz channel on DA0 and 1000 Hz on DA1 at 10 000 interrupts a second; TEST
  // then toggles DA0 between full scale and zero.
  std::vector<DaSample> generator0, generator1;
  for (const DaSample& s : record) {
    if (s.value == 0 || s.value == 4095) break;
    (s.converter == 0 ? generator0 : generator1).push_back(s);
  }
  ASSERT_GT(generator0.size(), 1000u);
  int repeats = 0;
  for (std::size_t i = 0; i + 100 < generator0.size(); ++i) {
    if (generator0[i].value == generator0[i + 100].value) ++repeats;
    EXPECT_NEAR(generator0[i + 100].time - generator0[i].time, 0.01, 1e-7) << i;
  }
  EXPECT_EQ(repeats, static_cast<int>(generator0.size()) - 100);
  EXPECT_NE(generator0[0].value, generator0[50].value);
  for (std::size_t i = 0; i + 10 < generator1.size(); ++i)
    EXPECT_EQ(generator1[i].value, generator1[i + 10].value) << i;

  // After the echo, whose ring starts out empty, only TEST's square wave is left on DA0.
  std::vector<DaSample> da0 = ofConverter(record, 0);
  std::size_t start = da0.size();
  while (start > 0 && (da0[start - 1].value == 0 || da0[start - 1].value == 4095)) --start;
  ASSERT_GT(da0.size() - start, 1000u) << "TEST toggles DA0 until the key";
  int unchanged = 0;
  for (std::size_t i = start + 1; i < da0.size(); ++i) unchanged += da0[i].value == da0[i - 1].value;
  EXPECT_EQ(unchanged, 0);
}

// Every key of the generator restarts its sampling; the box's clock goes on through each restart
// from the last sample, so that none goes missing.
TEST(IokasseScreens, GeneratorKeysLeaveNoGapInTheBoxsTime) {
  ScreensRun run = runScreens("generator-keys",
                              "idle\ntype 1\nidle\ntype S\nwait 300\ntype A\nwait 300\ntype S\nwait 300\n"
                              "type D\nwait 300\ntype \\e\nidle\ntype Q\nwait 50\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  std::vector<DaSample> da0 = ofConverter(readDaRecord(run.daRecord()), 0);
  ASSERT_GT(da0.size(), 5000u);
  constexpr double period = 1 / 10000.0;
  for (std::size_t i = 1; i < da0.size(); ++i)
    ASSERT_LE(da0[i].time - da0[i - 1].time, period + 1e-7) << "a sample missing at " << da0[i].time;
}

TEST(IokasseScreens, EchoPutsAnInputStepOutFiveMillisecondsLaterOnBothConverters) {
  ScreensRun run = runScreens("echo-step", "idle\ntype 1\nidle\ntype E\nwait 600\ntype \\e\nidle\ntype Q\nwait 50\n",
                              "channel 0 square 0.5 3.5 10 0.5\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  std::vector<DaSample> record = readDaRecord(run.daRecord());
  for (int converter : {0, 1}) {
    std::vector<DaSample> out = ofConverter(record, converter);
    int steps = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
      bool rise = out[i - 1].value == 500 && out[i].value == 3500;
      bool fall = out[i - 1].value == 3500 && out[i].value == 500;
      if (!rise && !fall) continue;
      ++steps;
      // The square steps every 50 ms from time 0; the first sample at or after a step carries it.
      double delayed = out[i].time - 0.005;
      double sinceStep = delayed - std::round(delayed / 0.05) * 0.05;
      EXPECT_GE(sinceStep, -1e-7) << converter << " at " << out[i].time;
      EXPECT_LT(sinceStep, 50e-6 + 1e-7) << converter << " at " << out[i].time;
    }
    EXPECT_GE(steps, 8) << converter;
  }
}

TEST(IokasseScreens, AnalogTestOfConvertersLoopedBack) {
  ScreensRun run = runScreens("analog-test", "idle\ntype 1\nidle\ntype J\nidle\nsnap analog-test\ntype Q\nwait 50\n",
                              steadyBench("da0"));
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  expectScreens(run, {"analog-test"});
}

// The default bench's channel 0: 1.6 to 3.6 V, a sine of 100 Hz from time 0, in ticks of 4 MHz.
std::uint8_t upperBitsOfTheBenchSine(std::int64_t tick) {
  double cycles = tick * 100 / 4'000'000.0;
  double volts = 1.6 + 2.0 * (1 + std::sin(2 * std::numbers::pi * (cycles - std::floor(cycles)))) / 2;
  return static_cast<std::uint8_t>(std::lround(volts * 1000) >> 4);
}

// One period of samples taken every 200 ticks (20 000 a second) is the bench sine's, for some
// moment in its period at which the sampling started.
bool isOnePeriodOfTheBenchSine(const std::vector<std::uint8_t>& bytes) {
  for (std::int64_t start = 0; start < 40000; ++start) {
    int i = 0;
    while (i < 200 && bytes[i] == upperBitsOfTheBenchSine(start + 200 * i)) ++i;
    if (i == 200) return true;
  }
  return false;
}

constexpr const char* recordAndPlayKeys = R"(idle
type 1
idle
type R
idle
type rec.dat\r20000\r
wait 2000
type \e
idle
type P
idle
type rec.dat\r20000\r
idle
snap menu
type Q
wait 50
)";

TEST(IokasseScreens, RecordingOfTheBenchSignalPlaysBackSampleForSampleOnDa0) {
  ScreensRun run = runScreens("record-play", recordAndPlayKeys);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  std::vector<std::uint8_t> bytes = fileBytes(run.dir / "REC.DAT");
  ASSERT_GT(bytes.size(), 30000u) << "about two seconds at 20 000 samples a second";
  ASSERT_LT(bytes.size(), 60000u);
  // The bench's 1.6 to 3.6 V sine of 100 Hz: upper 8 bits of 1600..3600, 200 samples a period.
  int outside = 0, offPeriod = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    outside += bytes[i] < 1600 >> 4 || bytes[i] > 3600 >> 4;
    if (i + 200 < bytes.size()) offPeriod += bytes[i] != bytes[i + 200];
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(offPeriod, 0) << "one sample every interrupt, none lost or doubled";
  EXPECT_TRUE(isOnePeriodOfTheBenchSine(bytes)) << "each sample the upper 8 bits of the reading";

  std::vector<DaSample> record = readDaRecord(run.daRecord());
  ASSERT_EQ(record.size(), bytes.size()) << "one DA0 write a sample, and nothing after the last";
  int wrong = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) wrong += record[i].converter != 0 || record[i].value != bytes[i] << 4;
  EXPECT_EQ(wrong, 0);
  // One write an interrupt. The recorder's last interrupt may have come in between the mask and the
  // port's enable being cleared, as on the PC; the controller then holds it and delivers it at the
  // player's start, so the first sample may go out in the first interrupt's tick too.
  ASSERT_GE(record.size(), 2u);
  EXPECT_LE(record[1].time - record[0].time, 1 / 20000.0 + 1e-6);
  EXPECT_NEAR(record.back().time - record[1].time, (bytes.size() - 2) / 20000.0, 1e-6);
  expectSamePicture(run.dump() / "menu.png", expected / "menu.png");
}

constexpr const char* recorderScreenKeys = R"(idle
type 1
idle
type R
idle
snap recorder-entry
type steady.dat\r20000\r
wait 800
snap recorder
type \e
idle
type P
idle
type steady.dat\r2000\r
wait 1000
snap player
type \x20
idle
type P
idle
type nothing.dat\r2000\r
idle
snap player-no-file
type \e
idle
type R
idle
type nodir/x.dat\r2000\r
idle
snap recorder-no-file
type \e
idle
type Q
wait 50
)";

// Where a text drawn on the graphics screen stands, from the list of texts of a snap ("x y colour text").
int rowOfText(const std::string& texts, const std::string& text) {
  std::istringstream in(texts);
  std::string line;
  while (std::getline(in, line)) {
    int x = 0, y = 0, colour = 0, used = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %n", &x, &y, &colour, &used) == 3 && line.substr(used) == text) return y;
  }
  return -1;
}

TEST(IokasseScreens, RecorderAndPlayerScreensAndAMissingFile) {
  ScreensRun run = runScreens("recorder-screens", recorderScreenKeys, steadyBench());
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  expectScreens(run, {"recorder-entry", "player-no-file"});
  // "Bytes recorded: N" stands while the recorder rests between samples, at whatever count the
  // recording has reached when the screen is taken.
  expectSamePictureOutside(run.dump() / "recorder.png", expected / "recorder.png", {{0, 264, 639, 287}});
  for (const char* snap : {"player-no-file.txt", "recorder-no-file.txt"}) {
    int y = rowOfText(run.text(snap), "File Not Found !");
    EXPECT_GE(y, 0) << snap;
    EXPECT_LE(y + 8, 350) << snap << ": the message stands on the 350 lines of the screen";
  }
  // The strip chart's newest point lies somewhere in the last 20 pixels of its window.
  expectSamePictureOutside(run.dump() / "player.png", expected / "player.png", {{430, 150, 450, 250}});
}

// The last "Bytes recorded: N" that the recorder drew.
long lastBytesRecorded(const std::string& texts) {
  std::size_t at = texts.rfind("Bytes recorded: ");
  return at == std::string::npos ? -1 : std::stol(texts.substr(at + 16));
}

// A user's kill while recording ends it as Esc does: what was buffered is in the file.
TEST(IokasseScreens, SigtermWhileRecordingKeepsEverySampleTaken) {
  ScreensRun run = runScreens("recorder-sigterm", "idle\ntype 1\nidle\ntype R\nidle\ntype slow.dat\\r100\\r\n"
                              "wait 1500\nsnap recording\nwait 20000\n", steadyBench(),
                              [](const ScreensRun& run, RunRequest& request) {
                                request.signal = SIGTERM;
                                request.signalWhenWritten = run.dump() / "recording.txt";
                              });
  ASSERT_EQ(run.result.exitCode, 128 + SIGTERM) << run.result.errorOutput;
  long shown = lastBytesRecorded(run.text("recording.txt"));
  ASSERT_GT(shown, 50) << run.text("recording.txt");
  std::vector<std::uint8_t> bytes = fileBytes(run.dir / "SLOW.DAT");
  EXPECT_GE(static_cast<long>(bytes.size()), shown);
  EXPECT_LT(bytes.size(), 1000u) << "about 100 samples a second, for two seconds or so";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), std::uint8_t{2600 >> 4}), static_cast<long>(bytes.size()));
}

// A recording that the disk does not take is said on the recorder's page until a key; a D/A record
// that the disk does not take (the player's samples of what the recording got) is told on standard
// error at the end.
TEST(IokasseScreens, RecorderAndDaRecordOnAFullDiskSaySo) {
  labtest::FullDisk full(freshDir("iokasse-screens-recorder-full-disk") / "disk", 1);
  if (!full.whyNot().empty()) GTEST_SKIP() << full.whyNot();
  const std::string daRecord = (full.dir() / "DA.TXT").string();
  ScreensRun run = runScreens("recorder-full", "idle\ntype 1\nidle\ntype R\nidle\ntype full.dat\\r20000\\r\n"
                              "wait 2500\nidle\nsnap write-error\ntype x\nidle\n"
                              "type P\nidle\ntype full.dat\\r20000\\r\nwait 500\ntype \\x20\nidle\ntype Q\nwait 50\n",
                              steadyBench(), [&](const ScreensRun& run, RunRequest& request) {
                                std::filesystem::create_symlink(full.dir() / "FULL.DAT", run.dir / "FULL.DAT");
                                request.environment.push_back({"LABKIT_IOBOX_DA", daRecord});
                              });
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("write-error.txt"), "Write Error ! FULL.DAT is not complete")) << run.text("write-error.txt");
  EXPECT_EQ(run.result.errorOutput,
            "LABKIT_IOBOX_DA: " + daRecord + ": No space left on device; the D/A outputs are not all recorded\n");
}

TEST(IokasseScreens, ScopeTraceThatAFullDiskDoesNotTakeIsSaidInTheStatusLine) {
  std::filesystem::path disk = freshDir("iokasse-screens-scope-full-disk");
  labtest::FullDisk full(disk / "disk");
  if (!full.whyNot().empty()) GTEST_SKIP() << full.whyNot();
  ScreensRun run = runScreens("scope-full", "idle\ntype 1\nidle\ntype 5\nwait 700\nkey Ins\nwait 300\nsnap not-saved\n"
                              "key Up\nwait 300\nsnap next-key\nkey Esc\nidle\ntype Q\nwait 50\n",
                              "", [&](const ScreensRun&, RunRequest& request) { request.workDir = full.dir(); });
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("not-saved.txt"), "Write Error ! OSC1 not saved")) << run.text("not-saved.txt");
  EXPECT_FALSE(std::filesystem::exists(full.dir() / "OSC1"));
  EXPECT_TRUE(holds(run.text("next-key.txt"), "SampRate: 20000 Hz")) << run.text("next-key.txt");
}

}  // namespace
}  // namespace e2e
