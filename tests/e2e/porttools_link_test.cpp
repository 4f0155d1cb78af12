// pinwise and comwave on the two ends of one bench link cable, as on two PCs.
#include <future>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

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
  RunRequest request{program, {}, linkEnvironment(cable, dir, keys), dir, 30000};
  return std::async(std::launch::async, [request] { return runProgram(request); });
}

std::string cableName(const std::string& test) { return benchCable("porttools-" + test); }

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

  // A receiver that starts before its peer may list one byte made of the open port's idle levels.
  std::string screen = readFile(dir / "receiver" / "out" / "received.txt");
  std::vector<int> bytes = receivedBytes(screen);
  auto zero = std::find(bytes.begin(), bytes.end(), 0);
  ASSERT_NE(zero, bytes.end()) << screen;
  ASSERT_LE(zero - bytes.begin(), 1) << screen;
  std::vector<int> fromZero(zero, bytes.end());
  ASSERT_GE(fromZero.size(), 5u) << screen;
  for (std::size_t i = 0; i < fromZero.size(); ++i) EXPECT_EQ(fromZero[i], static_cast<int>(i)) << screen;
}

TEST(PinwiseLink, ReceiverFollowsComwavesNibbleMode) {
  std::filesystem::path dir = freshDir("comwave_nibbles");
  std::string cable = cableName("wave");
  auto receiver = start(LABKIT_PINWISE, dir / "receiver", cable, "keys",
                        "type r\ntype 1\nsnap ready\nwait 3000\nsnap received\n");
  ASSERT_TRUE(waitForFile(dir / "receiver" / "out" / "ready.txt"));
  // COM1, nibble mode, the shortest interval; comwave's own list is the reference.
  auto wave = start(LABKIT_COMWAVE, dir / "comwave", cable, "keys", "type 1\ntype 8\nwait 300\ntype 1\nwait 2500\n");
  wave.get();
  receiver.get();

  std::vector<int> bytes = receivedBytes(readFile(dir / "receiver" / "out" / "received.txt"));
  ASSERT_GE(bytes.size(), 10u);
  // Each sample is sent again after every pause, so the receiver lists runs of one value; the runs
  // must follow the wave's samples one after another.
  std::vector<int> runs;
  for (int b : bytes)
    if (runs.empty() || runs.back() != b) runs.push_back(b);
  std::vector<int> samples;
  porttools::Wave w;
  for (int i = 0; i < 400; ++i) samples.push_back(porttools::nextSample(w).byte);
  runs.erase(runs.begin());  // the first run may be a sample caught in the middle of level mode
  ASSERT_GE(runs.size(), 2u);
  auto at = std::search(samples.begin(), samples.end(), runs.begin(), runs.end());
  EXPECT_NE(at, samples.end()) << readFile(dir / "receiver" / "out" / "received.txt");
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
