/*
 * Checks answerPackage without ports or interrupts: it takes a raw modem status byte, updates the
 * controller's counts and returns the arm command, or nothing when the arm is to stay.
 */
#include <gtest/gtest.h>

#include <optional>

#include "belt/controller.h"

namespace belt {
namespace {

struct AnswerCase {
  const char* name;
  std::uint8_t sortingMode;
  std::uint8_t modemStatus;
  std::optional<std::uint8_t> command;
  int smallAdded;
  int largeAdded;
};

// Bit 5 (DSR) marks a package and bit 4 (CTS) a large one. 0xEB has bit 5 set and bit 4 clear, so
// it counts as small.
TEST(Controller, AnswersEachPackageCodeByMode) {
  const AnswerCase cases[] = {
      {"small package: arm down", 'a', 0x20, arm::down, 1, 0},
      {"large package: arm up", 'A', 0x30, arm::up, 0, 1},
      {"falling edge: nothing", 'a', 0x00, std::nullopt, 0, 0},
      {"CTS alone lowers the arm uncounted", 'a', 0x10, arm::down, 0, 0},
      {"other status bits do not matter", 'a', 0xEB, arm::down, 1, 0},
      {"manual sorting still counts", 'm', 0x20, std::nullopt, 1, 0},
      {"manual sorting, large", 'M', 0x30, std::nullopt, 0, 1},
  };
  for (const AnswerCase& c : cases) {
    Controller ctl;
    ctl.sortingMode = c.sortingMode;
    EXPECT_EQ(answerPackage(ctl, c.modemStatus), c.command) << c.name;
    EXPECT_EQ(ctl.smallCount.load(), c.smallAdded) << c.name;
    EXPECT_EQ(ctl.largeCount.load(), c.largeAdded) << c.name;
  }
}

// 10000 is still a valid count; the package after it gives 0, not 1.
TEST(Controller, CountsRollOverFrom10000ToZero) {
  Controller ctl;
  ctl.smallCount = 9999;
  ctl.largeCount = 10000;
  answerPackage(ctl, 0x20);
  EXPECT_EQ(ctl.smallCount.load(), 10000);
  answerPackage(ctl, 0x20);
  answerPackage(ctl, 0x30);
  EXPECT_EQ(ctl.smallCount.load(), 0);
  EXPECT_EQ(ctl.largeCount.load(), 0);
}

}  // namespace
}  // namespace belt
