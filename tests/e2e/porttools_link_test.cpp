// pinwise and comwave on the two ends of one bench link cable, as on two PCs.
#include <algorithm>
#include <future>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>


#include "bench/shared_segment.h"
#include "porttools/wave.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// The programs' own default timing, a link cable of the test's own.
std::vector<std::pair<std::string, std::string>> linkEnvironment(const std::string& cable,
                                                                 const std::filesystem::path& dir,
                                                                 const std::string& keys) {
  return {{"LABKIT_SCREEN", "headless"},
          {"LABKIT_KEYS", (dir / keys).string()},
          {"LABKIT_DUMP", (dir / "out").string()},
          {"LABKIT_LPT1", cable},
          {"LABKIT_COM1", cable}};
}

std::future<RunResult> start(const std::string& program, const std::filesystem::path& dir,
                             const std::string& cable, const std::string& keys, const std::string& script) {
  std::filesystem::create_directories(dir);
  writeFile(dir / keys, script);
  RunRequest request;
  request.program = program;
  request.environment = linkEnvironment(cable, dir, keys);
  request.workDir = dir;
  request.timeLimitMs = 30000;
  return std::async(std::launch::async, [request] { return runProgram(request); });
}

// A cable left by an earlier run, perhaps of an older layout, is removed first.
std::string cableName(const std::string& test) {
  std::string setting = benchCable("porttools-" + test);
  bench::removeCable("parallel", setting.substr(setting.find(':') + 1));
  return setting;
}

std::vector<std::string> rowsOf(const std::string& dump) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// The numbers that the receiver listed, one a row after its heading.
std::vector<int> receivedBytes(const std::string& dump) {
  std::vector<int> bytes;
  for (const std::string& row : rowsOf(dump)) {
    if (row.size() != 4 || row.find_first_not_of(' ') == std::string::npos) continue;
    try {
      bytes.push_back(std::stoi(row));
    } catch (const std::exception&) {
    }
  }
  return bytes;
}

TEST(PinwiseLink, CableTestsOnBothEndsShowEachOthersWalkingBit) {
  std::filesystem::path dir = freshDir("pinwise_cable");
  std::string cable = cableName("cable");
  // Each snaps while the other still walks, so that it shows the peer's bit on its inputs.
  std::string script = "type t\ntype 1\nwait 1500\nsnap walking\nwait 4000\n";
  auto left = start(LABKIT_PINWISE, dir / "left", cable, "keys", script);
  auto right = start(LABKIT_PINWISE, dir / "right", cable, "keys", script);
  left.get();
  right.get();
  for (const char* side : {"left", "right"}) {
    std::vector<std::string> rows = rowsOf(readFile(dir / side / "out" / "walking.txt"));
    ASSERT_GE(rows.size(), 19u) << side;
    int highInputs = 0;
    for (int row = 14; row < 19; ++row) {
      EXPECT_EQ(rows[row].substr(9, 12), "Input  bit " + std::to_string(row - 14)) << side;
      if (rows[row].find("HIGH") != std::string::npos) ++highInputs;
    }
    // With a peer on the cable only its one walking bit is high, not the idle levels of an open port.
    EXPECT_EQ(highInputs, 1) << side << "\n" << readFile(dir / side / "out" / "walking.txt");
  }
}

TEST(PinwiseLink, ReceiverGetsTheSendersBytesInOrder) {
  std::filesystem::path dir = freshDir("pinwise_send");
  std::string cable = cableName("send");
  auto receiver = start(LABKIT_PINWISE, dir / "receiver", cable, "keys",
                        "type r\ntype 1\nsnap ready\nwait 3000\nsnap received\n");
  ASSERT_TRUE(waitForFile(dir / "receiver" / "out" / "ready.txt"));
  auto sender = start(LABKIT_PINWISE, dir / "sender", cable, "keys", "type s\ntype 1\nwait 3000\n");
  sender.get();
  receiver.get();

  // The receiver starts before its peer, on a cable whose other end is a switched-on PC with its
  // data lines low: that is no byte, and the sender's bytes come from byte 0 on, in order.
  std::string screen = readFile(dir / "receiver" / "out" / "received.txt");
  std::vector<int> bytes = receivedBytes(screen);
  ASSERT_GE(bytes.size(), 6u) << screen;
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], static_cast<int>(i)) << screen;
}

// Distinct values in the order received: each sample comes again after every pause.
std::vector<int> runsOf(const std::vector<int>& bytes) {
  std::vector<int> runs;
  for (int b : bytes)
    if (runs.empty() || runs.back() != b) runs.push_back(b);
  return runs;
}

// The rows of a scrolling list that came since the screen before: the fewest that, scrolled in
// below that screen, give this one.
std::vector<int> rowsSince(const std::vector<int>& before, const std::vector<int>& now) {
  for (std::size_t added = 0; added < now.size(); ++added) {
    auto kept = static_cast<std::ptrdiff_t>(now.size() - added);
    if (kept <= std::ssize(before) && std::equal(now.begin(), now.begin() + kept, before.end() - kept))
      return {now.begin() + kept, now.end()};
  }
  return now;
}

TEST(PinwiseLink, ReceiverFollowsComwavesNibbleMode) {
  std::filesystem::path dir = freshDir("comwave_nibbles");
  std::string cable = cableName("wave");
  // The receiver's screen holds only the last few samples, so it is snapped again and again.
  constexpr int snaps = 8;
  std::string receiverKeys = "type r\ntype 1\nsnap ready\nwait 1000\n";
  for (int i = 0; i < snaps; ++i) receiverKeys += "wait 250\nsnap received" + std::to_string(i) + "\n";
  auto receiver = start(LABKIT_PINWISE, dir / "receiver", cable, "keys", receiverKeys);
  ASSERT_TRUE(waitForFile(dir / "receiver" / "out" / "ready.txt"));
  // COM1, nibble mode, then the shortest interval: each sample is sent eleven times.
  auto wave = start(LABKIT_COMWAVE, dir / "comwave", cable, "keys", "type 1\ntype 8\nwait 300\ntype 1\nwait 3500\n");
  wave.get();
  receiver.get();

  std::vector<int> sent;
  porttools::Wave w;
  for (int i = 0; i < 1000; ++i) sent.push_back(porttools::nextSample(w).byte);
  // Two samples in a row of one value (0, 0 at the bottom) are one run on the screen too.
  std::vector<int> samples = runsOf(sent);
  // Level mode has ended long before the first snap: every run on a screen is a sample, and the
  // runs that came between two snaps are samples that follow one another. The receiver reads
  // nothing while it writes a snap, so rows from before a snap that are still on the next screen
  // may be followed there by a later sample than the next one.
  int changesSeen = 0;
  std::vector<int> before;
  for (int i = 0; i < snaps; ++i) {
    std::string screen = readFile(dir / "receiver" / "out" / ("received" + std::to_string(i) + ".txt"));
    std::vector<int> bytes = receivedBytes(screen);
    std::vector<int> runs = runsOf(bytes);
    ASSERT_FALSE(runs.empty()) << screen;
    std::vector<int> sinceSnap = runsOf(rowsSince(before, bytes));
    EXPECT_NE(std::search(samples.begin(), samples.end(), sinceSnap.begin(), sinceSnap.end()), samples.end())
        << screen;
    changesSeen += static_cast<int>(runs.size()) - 1;
    before = bytes;
  }
  EXPECT_GE(changesSeen, snaps / 2) << "the receiver must see the wave move on";
}

TEST(Comwave, FirstSampleLine) {
  std::filesystem::path dir = freshDir("comwave_first");
  auto wave = start(LABKIT_COMWAVE, dir, cableName("first"), "keys", "type 2\nwait 50\nsnap first\ntype \\e\n");
  wave.get();
  std::vector<std::string> rows = rowsOf(readFile(dir / "out" / "first.txt"));
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "Indtast Com-port 1,2,3,42");
  EXPECT_EQ(rows[1], "0    1.00000 100");
}

}  // namespace
}  // namespace e2e
