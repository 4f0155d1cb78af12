// voltaris on a pseudo-terminal, asked by the test as a reading PC would ask it.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/meter_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The next count characters, or fewer when none come for two seconds.
std::string readChars(int fd, std::size_t count) {
  std::string text;
  while (text.size() < count) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 2000) <= 0) break;
    char ch = 0;
    if (read(fd, &ch, 1) != 1) break;
    text += ch;
  }
  return text;
}

void send(int fd, char request) { ASSERT_EQ(write(fd, &request, 1), 1); }

TEST(Voltaris, RequestModeAnswersReadingAndMemoryDump) {
  fs::path dir = freshDir("voltaris-request");
  RunRequest request = meterRequest(LABKIT_VOLTARIS, dir,
                                    "type 0\nidle\nsnap port\ntype 31\ntype Db\ntype 0\nsnap ready\nwait 120000\n",
                                    "pty:" + (dir / "line").string());
  request.environment.insert(request.environment.end(), {{"LABKIT_COM2", meterCable("voltaris-com2")},
                                                         {"LABKIT_COM3", "none"},
                                                         {"LABKIT_COM4", "none"}});
  BackgroundRun voltaris = startInBackground(request);
  int fd = openMeterLine(dir / "line");
  ASSERT_GE(fd, 0);
  // A request before the meter is in request mode would go unanswered, as on the real line.
  ASSERT_TRUE(waitForFile(dir / "dump" / "ready.txt"));
  const std::string nanofarads = "  -~.~~~~  nF\r";

  send(fd, 'D');
  std::string answer = readChars(fd, 14);
  EXPECT_TRUE(fitsShape(answer, nanofarads)) << answer;

  // From the fifth reading on the memory holds the three newest and the end-of-memory frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  send(fd, 'M');
  std::string dump = readChars(fd, 4 * 14);
  ASSERT_EQ(dump.size(), 4u * 14) << dump;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fitsShape(dump.substr(i * 14, 14), nanofarads)) << dump;
  EXPECT_EQ(dump.substr(3 * 14), "END          \r");
  EXPECT_EQ(readChars(fd, 1), "") << "nothing after the dump";

  send(fd, 'X');
  EXPECT_EQ(readChars(fd, 1), "") << "other requests are ignored";
  close(fd);
  stopBackground(voltaris);

  std::vector<std::string> port = screenRows(dir / "dump" / "port.txt");
  EXPECT_EQ(port[9].substr(9, 46), "V\x91lg hvilke COM-port der skal anvendes (1,2): ");
  EXPECT_EQ(readFile(dir / "dump" / "sound.log"), "bell\nbell\n") << "for port 3 and range D";
}

}  // namespace
}  // namespace e2e
