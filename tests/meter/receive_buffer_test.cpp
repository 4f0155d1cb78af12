/*
 * Checks the receive buffer as a first-in, first-out queue of bytes: order is kept over repeated
 * filling and emptying, and a full buffer sets a flag that stays until reset.
 */
#include "meter/receive_buffer.h"

#include <gtest/gtest.h>

namespace meter {
namespace {

TEST(ReceiveBuffer, KeepsOrderAcrossTheWrap) {
  ReceiveBuffer b;
  // Each round empties the buffer completely but does not reset it, so the positions go on from
  // where the last round ended.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) putReceived(b, static_cast<std::uint8_t>(i));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(takeReceived(b), static_cast<std::uint8_t>(i));
    EXPECT_FALSE(takeReceived(b));
  }
  EXPECT_FALSE(b.overflowed.load());
}

TEST(ReceiveBuffer, FullBufferNotesOverflowAndKeepsWhatItHas) {
  ReceiveBuffer b;
  // Puts one byte more than fits. The extra one is dropped and the older ones stay; i % 100 keeps
  // the values within a byte, so they can be compared directly.
  for (std::size_t i = 0; i <= ReceiveBuffer::capacity; ++i) putReceived(b, static_cast<std::uint8_t>(i % 100));
  EXPECT_TRUE(b.overflowed.load());
  for (std::size_t i = 0; i < ReceiveBuffer::capacity; ++i) ASSERT_EQ(takeReceived(b), i % 100);
  EXPECT_FALSE(takeReceived(b));
  resetReceiveBuffer(b);
  EXPECT_FALSE(b.overflowed.load());
}

}  // namespace
}  // namespace meter
