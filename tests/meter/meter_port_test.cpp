/*
 * Feeds notePoll with line status, modem status and an optional received character, and checks
 * what the port state keeps. The state has room for one waiting character, and a character counts
 * only while DSR is on.
 */
#include "meter/meter_port.h"

#include <gtest/gtest.h>

namespace meter {
namespace {

// Bit of the modem status register; the constants below are bits of the line status register. Idle
// combines the two transmitter bits, 0x20 and 0x40.
constexpr std::uint8_t dsr = 0x20;
constexpr std::uint8_t dataReady = 0x01, framing = 0x08, idle = 0x60;

TEST(MeterPortPoll, KeepsOneCharacterOnlyWhileDsrIsOn) {
  MeterPort port;
  notePoll(port, dataReady | idle, 0, 'D');
  EXPECT_FALSE(port.charWaiting) << "DSR off: dropped";

  notePoll(port, dataReady | idle, dsr, 'D');
  ASSERT_TRUE(port.charWaiting);
  EXPECT_EQ(port.waitingChar, 'D');
  EXPECT_FALSE(port.errorNote);

  notePoll(port, dataReady | idle, dsr, 'M');
  EXPECT_EQ(port.waitingChar, 'D') << "a second character while one waits is dropped";
}

TEST(MeterPortPoll, NotesLineErrorOfTheKeptCharacter) {
  MeterPort port;
  notePoll(port, dataReady | framing, dsr, 'C');
  EXPECT_TRUE(port.charWaiting);
  // The error is noted beside the character, which is kept all the same.
  EXPECT_TRUE(port.errorNote);
}

// 0x20 says the holding register is empty and 0x40 that the shift register is too. With only one
// of them set, the transmitter does not count as empty.
TEST(MeterPortPoll, TransmitterEmptyNeedsBothBits) {
  struct Case {
    std::uint8_t lineStatus;
    bool empty;
  } cases[] = {{0x60, true}, {0x20, false}, {0x40, false}, {0x00, false}, {0x61, true}};
  for (Case c : cases) {
    MeterPort port;
    notePoll(port, c.lineStatus, dsr, std::nullopt);
    EXPECT_EQ(port.transmitterEmpty, c.empty) << int(c.lineStatus);
  }
}

}  // namespace
}  // namespace meter
