// The recorder, player and echo tasks on a pretend box: what they read, write to file and send to
// the D/A converters, one sampling interrupt's step at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "box_line_fake.h"
#include "iokasse/box_driver.h"
#include "iokasse/echo_line.h"
#include "iokasse/file_player.h"
#include "iokasse/file_recorder.h"
#include "tests/full_disk.h"

namespace iokasse {
namespace {

// What a 12-bit D/A write puts on the port: the latched address, the low byte strobed with AUTOFD,
// bits 4..11 strobed with SELECTIN.
std::string dacWrite(std::uint8_t address, std::uint16_t value) {
  // The nine three-character items and their spaces come to 35 characters, well within the buffer.
  char text[64];
  // Bits 4 to 7 go out twice, in both bytes: address 0x60 with value 0x7F0 gives "D60 C01 C00 DF0
  // C02 C00 D7F C08 C00".
  std::snprintf(text, sizeof text, "D%02X C01 C00 D%02X C02 C00 D%02X C08 C00", address, value & 0xFF,
                (value >> 4) & 0xFF);
  return text;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Puts one box on LPT1 and works in a folder of its own, named after the process id, so that the
// tests can use bare file names. The driver and its tasks are global, so TearDown has to undo
// whatever a test left running.
class BoxTasks : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    attachBox(1, wire);
    folder = std::filesystem::temp_directory_path() / ("iokasse-tasks-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    // The tasks are stopped first, while their folder still exists. A test may have stopped or
    // never started them, so each stop is also called on an idle task.
    stopRecorder();
    stopPlayer();
    stopEchoRecord();
    stopEchoPlay();
    // The channel marks are global and would otherwise carry over into the next test's recording.
    recorderTask().recorded = {};
    // Moves out before deleting, so that the process is not left with a working directory that no
    // longer exists.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    BoxTest::TearDown();
  }
  // One recorder step of channel 0 at this reading.
  void record(std::uint16_t reading) {
    wire.queueSample(reading);
    recorderStep();
    // Drops the logged status reads, which would otherwise pile up over tens of thousands of
    // steps.
    wire.takeLog();
  }
  // 37 and 4096 have no common factor, so all 4096 readings occur before the series repeats; k =
  // 111 gives 4107 % 4096 = 11. A lost or doubled sample therefore shows up as a mismatch.
  static std::uint16_t readingAt(int k) { return static_cast<std::uint16_t>(k * 37 % 4096); }
  BoxWire wire;
  std::filesystem::path folder;
};

// 40000 samples are more than one block of 32767 bytes, so the check covers the seam between
// blocks and the partly filled block of 7233 that follows.
TEST_F(BoxTasks, RecorderWritesTheUpperEightBitsOfEachFrameAcrossItsBlocks) {
  std::ofstream("REC.DAT") << "an earlier recording, longer than the new one will be........";
  ASSERT_TRUE(startRecorder("REC.DAT", 0, 8));
  EXPECT_FALSE(startRecorder("OTHER.DAT", 0, 8)) << "one recording at a time";
  recorderTask().recorded[0] = true;
  for (int k = 0; k < 40000; ++k) record(readingAt(k));
  EXPECT_EQ(recorderTask().total, 40000u);
  // Sample 39999 reads 1307; 1307 >> 4 is 81, so the row is 255 - 81 = 174.
  EXPECT_EQ(boxDriver().displayValue, 255 - (readingAt(39999) >> 4)) << "rows from the top, higher voltages higher";
  stopRecorder();
  std::vector<std::uint8_t> bytes = fileBytes("REC.DAT");
  ASSERT_EQ(bytes.size(), 40000u);
  int wrong = 0;
  for (int k = 0; k < 40000; ++k)
    if (bytes[k] != readingAt(k) >> 4) ++wrong;
  EXPECT_EQ(wrong, 0);
}

// With 16 bits a reading is stored shifted left by four, high byte first: 0x123 becomes 0x1230 and
// then the bytes 12 30. Only two samples are queued, so a read of unmarked channel 0 or 2 would
// take one meant for channel 1 or 3.
TEST_F(BoxTasks, RecorderTakesOnlyTheMarkedChannelsInOrder) {
  ASSERT_TRUE(startRecorder("TWO.DAT", 3, 16));
  recorderTask().recorded[1] = true;
  recorderTask().recorded[3] = true;
  wire.queueSample(0x123);
  wire.queueSample(0xFFF);
  recorderStep();
  EXPECT_EQ(recorderTask().lastValues[1], 0x1230);
  EXPECT_EQ(boxDriver().displayValue, 0) << "full scale on the top row";
  stopRecorder();
  EXPECT_EQ(fileBytes("TWO.DAT"), (std::vector<std::uint8_t>{0x12, 0x30, 0xFF, 0xF0}));
}

TEST_F(BoxTasks, ShortWriteStopsTheRecorderAndKeepsWhatTheDiskTook) {
  // Without this the signal for exceeding the file size limit would end the process; ignored, it
  // leaves the write to come back short or failed.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  rlimit small = limit;
  // The first block of 32767 bytes fits under the limit, the second only with its first 7233
  // bytes, which together make the 40000 expected in the file.
  small.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ASSERT_TRUE(startRecorder("FULL.DAT", 0, 8));
  recorderTask().recorded[0] = true;
  // The bound of 70000 ends the loop even if the recorder never switches itself off.
  int steps = 0;
  while (boxDriver().tasks.recorderOn && steps < 70000) record(readingAt(steps++));
  // Only the soft limit was lowered, so it can be raised again, and this comes before anything
  // else is written.
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_FALSE(boxDriver().tasks.recorderOn) << "the second block did not fit";
  // The recorder goes off on step 65535, one step after two full blocks.
  EXPECT_EQ(steps, 2 * 32767 + 1);
  stopRecorder();
  std::vector<std::uint8_t> bytes = fileBytes("FULL.DAT");
  ASSERT_EQ(bytes.size(), 40000u);
  int wrong = 0;
  for (int k = 0; k < 40000; ++k)
    if (bytes[k] != readingAt(k) >> 4) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(startRecorder("AGAIN.DAT", 0, 8)) << "a new recording can start";
}

// Ten samples do not fill a block, so no step has to write to the disk and the failure must come
// out in the result of stopRecorder.
TEST_F(BoxTasks, StoppingTellsWhetherTheFileTookEverySample) {
  labtest::FullDisk disk(folder / "full");
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  for (const std::string& name : {std::string("WHOLE.DAT"), (disk.dir() / "FULL.DAT").string()}) {
    ASSERT_TRUE(startRecorder(name, 0, 8));
    recorderTask().recorded[0] = true;
    for (int k = 0; k < 10; ++k) record(readingAt(k));
    EXPECT_EQ(stopRecorder(), name == "WHOLE.DAT") << name;
  }
  EXPECT_EQ(fileBytes("WHOLE.DAT").size(), 10u);
}

TEST_F(BoxTasks, RecorderRefusesAFileItCannotCreate) {
  EXPECT_FALSE(startRecorder("NO/SUCH/FOLDER.DAT", 0, 8));
  EXPECT_FALSE(boxDriver().tasks.recorderOn);
}

TEST_F(BoxTasks, PlayerRefusesAFifoOrAFolderWithoutWaiting) {
  ASSERT_EQ(::mkfifo("FIFO.DAT", 0600), 0);
  std::filesystem::create_directory("DIR.DAT");
  // Opening a FIFO for reading normally blocks until a writer appears, so the call runs on its own
  // thread and the test waits ten seconds at most. A future from std::async also waits in its
  // destructor, so a blocked open has to be released before the test can end.
  std::future<bool> fifo = std::async(std::launch::async, [] { return startPlayer("FIFO.DAT", 0, 8); });
  bool ended = fifo.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) std::ofstream{"FIFO.DAT"};  // a writer lets the blocked open go on
  ASSERT_TRUE(ended) << "the open waited for a writer";
  EXPECT_FALSE(fifo.get());
  EXPECT_FALSE(startPlayer("DIR.DAT", 0, 8));
  EXPECT_FALSE(boxDriver().tasks.playerOn);
}

TEST_F(BoxTasks, PlayerSendsEachSampleToDa0AndStopsAfterTheLast) {
  // The length is given because the first byte is zero and would end a plain C string.
  std::ofstream("tune.dat", std::ios::binary) << std::string("\x00\x7F\xFF", 3);
  playerTask().daSources = {0, noDaSource};
  EXPECT_FALSE(startPlayer("MISSING.DAT", 0, 8));
  ASSERT_TRUE(startPlayer("TUNE.DAT", 0, 8)) << "names are found in any case";
  // An 8-bit sample is moved up to the converter's 12 bits: 0x7F is sent as 0x7F0.
  for (std::uint16_t sample : {0x000, 0x7F0, 0xFF0}) {
    playerStep();
    EXPECT_EQ(wire.takeLog(), dacWrite(0x60, sample));
    EXPECT_EQ(boxDriver().displayValue, 4096 - sample);
  }
  // The player is still on after the last sample; only the next step finds the end and switches it
  // off.
  EXPECT_TRUE(boxDriver().tasks.playerOn);
  playerStep();
  EXPECT_EQ(wire.takeLog(), "") << "the end of the file sends nothing";
  EXPECT_FALSE(boxDriver().tasks.playerOn);
}

TEST_F(BoxTasks, PlayerOfWordSamplesDividesAsSignedAndFeedsBothConverters) {
  std::ofstream("WORDS.DAT", std::ios::binary) << std::string("\xFF\xF0\x10\x00", 4);
  playerTask().daSources = {0, 1};
  ASSERT_TRUE(startPlayer("WORDS.DAT", 1, 16));
  playerStep();
  // The bytes FF F0 are the word 0xFFF0, which is -16 signed, and -16 / 16 = -1. The port log
  // alone could not show this, as 0xFFFF and 0x0FFF put the same bytes on the port.
  EXPECT_EQ(playerTask().samples[0], -1);
  EXPECT_EQ(playerTask().samples[1], 0x100);
  EXPECT_EQ(wire.takeLog(), dacWrite(0x60, 0xFFFF) + " " + dacWrite(0x80, 0x100));
}

// Playing starts at 0 and recording at the delay, so the reading 1000 of step 0 is played at step
// 100. Until then the ring gives zeros.
TEST_F(BoxTasks, EchoPlaysOnBothConvertersWhatWasRecordedTheDelayEarlier) {
  constexpr int delay = 100;
  startEchoPlay(echoRingLength, 0);
  startEchoRecord(echoRingLength, delay);
  std::vector<std::uint16_t> recorded;
  for (int j = 0; j < 3 * delay; ++j) {
    std::uint16_t reading = static_cast<std::uint16_t>(1000 + j);
    wire.queueSample(reading);
    echoRecordStep();
    // Clears the status reads, so that the log checked below holds the converter writes alone.
    wire.takeLog();
    recorded.push_back(reading);
    EXPECT_EQ(boxDriver().displayValue, 4096 - reading);
    echoPlayStep();
    std::uint16_t played = j >= delay ? recorded[j - delay] : 0;
    ASSERT_EQ(wire.takeLog(), dacWrite(0x60, played) + " " + dacWrite(0x80, played)) << j;
  }
}

}  // namespace
}  // namespace iokasse
