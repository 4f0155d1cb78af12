/*
 * Checks the link cable's arithmetic without a port: the walking test bits, the control register
 * value for a signal, and bytes split into two nibbles. statusSeenFromPeer stands for the cable,
 * so what one side sends can be decoded as the other side sees it.
 */
#include "porttools/link_nibbles.h"

#include <gtest/gtest.h>

#include <vector>

namespace porttools {
namespace {

// What a receiver's status register reads when the peer puts data on the link cable: data bits
// 0..4 arrive on ERROR, SELECT, PAPER END, ACK and BUSY, and the port inverts BUSY.
std::uint8_t statusSeenFromPeer(std::uint8_t peerData) {
  std::uint8_t pins = static_cast<std::uint8_t>((peerData & 0x1F) << 3);
  // For 0x17 the shift gives 0xB8 and the inversion 0x38; for 0x0A they give 0x50 and 0xD0.
  return static_cast<std::uint8_t>(pins ^ 0x80);
}

TEST(WalkingBit, StartsAtTwoAndWrapsAfterItsLastLine) {
  std::vector<std::uint16_t> cable;
  std::uint16_t bit = 1;
  for (int i = 0; i < 6; ++i) cable.push_back(bit = nextCableBit(bit));
  EXPECT_EQ(cable, (std::vector<std::uint16_t>{2, 4, 8, 16, 1, 2}));

  std::vector<std::uint16_t> signal;
  bit = 1;
  for (int i = 0; i < 13; ++i) signal.push_back(bit = nextSignalBit(bit));
  EXPECT_EQ(signal, (std::vector<std::uint16_t>{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 1, 2}));
}

TEST(WalkingBit, ControlValueInvertsTheInvertedPins) {
  struct Case {
    std::uint16_t bit;
    std::uint8_t control;
  };
  // Bits 256 to 2048 stand for control bits 0 to 3, and 0x0B flips the inverted pins: 1024 gives 4
  // ^ 0x0B = 0x0F. Bit 2 is no control line, so it leaves 0x0B.
  for (Case c : {Case{2, 0x0B}, Case{256, 0x0A}, Case{512, 0x09}, Case{1024, 0x0F}, Case{2048, 0x03}}) {
    EXPECT_EQ(signalControlValue(c.bit), c.control) << c.bit;
  }
}

TEST(InputValue, EachPeerDataLineShowsOnItsInputBit) {
  for (std::uint8_t data = 0; data < 32; ++data) {
    EXPECT_EQ(inputValueOf(statusSeenFromPeer(data)), data);
  }
}

TEST(Nibbles, EveryByteCrossesTheCable) {
  for (int b = 0; b < 256; ++b) {
    NibblePair phases = nibblesOf(static_cast<std::uint8_t>(b));
    std::uint8_t lowStatus = statusSeenFromPeer(phases.lowPhase);
    std::uint8_t highStatus = statusSeenFromPeer(phases.highPhase);
    ASSERT_TRUE(lowNibbleOnLines(lowStatus));
    ASSERT_FALSE(lowNibbleOnLines(highStatus));
    EXPECT_EQ(highNibbleFrom(highStatus) | lowNibbleFrom(lowStatus), b);
  }
}

TEST(Nibbles, PhasesOfAByte) {
  // Data bit 4 marks the low phase: 7 becomes 0x17, while 0xA goes out as 0x0A.
  NibblePair p = nibblesOf(0xA7);
  EXPECT_EQ(p.lowPhase, 0x17);
  EXPECT_EQ(p.highPhase, 0x0A);
}

}  // namespace
}  // namespace porttools
