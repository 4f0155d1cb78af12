#include "ports/ppdev_line.h"

#include <gtest/gtest.h>

using namespace ports;

namespace {

TEST(PpdevLine, DeviceThatIsMissingOrNoParallelPortIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/parportNoSuch9", "cannot open /dev/parportNoSuch9: No such file or directory"},
      {"/dev/null", "cannot claim /dev/null: Inappropriate ioctl for device"},
  };
  for (auto [path, error] : cases) {
    OpenResult<ParallelLine> opened = openPpdevLine(path);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error, error);
  }
}

// Each pin alone at its high level, and all low, as register values: STROBE (bit 0), AUTO FEED
// (bit 1) and SELECT IN (bit 3) go through inverters, INIT (bit 2) does not.
TEST(PpdevLine, ControlPinsBecomeRegisterBitsThroughTheCardsInverters) {
  const std::pair<std::uint8_t, std::uint8_t> rows[] = {
      {0x00, 0x0B}, {controlPin::strobe, 0x0A}, {controlPin::autoFeed, 0x09},
      {controlPin::init, 0x0F}, {controlPin::selectIn, 0x03}, {0x0F, 0x04},
  };
  for (auto [pins, reg] : rows) EXPECT_EQ(ppdevControlOf(pins), reg) << int(pins);
}

// Each register bit alone: bits 3 to 6 read the pins as they are, bit 7 reads BUSY inverted, and
// bits 0 to 2 belong to no pin.
TEST(PpdevLine, StatusRegisterBitsBecomePinLevels) {
  const std::pair<std::uint8_t, std::uint8_t> rows[] = {
      {0x00, statusPin::busy},
      {0x08, statusPin::error | statusPin::busy},
      {0x10, statusPin::select | statusPin::busy},
      {0x20, statusPin::paperEnd | statusPin::busy},
      {0x40, statusPin::ack | statusPin::busy},
      {0x80, 0x00},
      {0x07, statusPin::busy},
  };
  for (auto [reg, pins] : rows) EXPECT_EQ(statusPinsOf(reg), pins) << int(reg);
}

}  // namespace
