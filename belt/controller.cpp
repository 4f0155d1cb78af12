/*
 * Turns one modem status byte into a package code, counts the package and, in automatic sorting,
 * picks the arm command that the caller must write.
 */
#include "belt/controller.h"

namespace belt {
namespace {

void addOne(std::atomic<std::uint16_t>& count) {
  std::uint16_t next = static_cast<std::uint16_t>(count.load() + 1);
  // A count of 10000 is still stored; the package after it sets the count back to 0.
  count.store(next > countLimit ? 0 : next);
}

}  // namespace

// Status 0x30 gives 3 and 0x20 gives 2.
int packageCode(std::uint8_t modemStatus) { return (modemStatus >> 4) & 3; }

bool automaticSorting(std::uint8_t sortingMode) { return sortingMode == 'a' || sortingMode == 'A'; }

std::optional<std::uint8_t> answerPackage(Controller& c, std::uint8_t modemStatus) {
  int packet = packageCode(modemStatus);
  std::optional<std::uint8_t> command;
  if (packet != code::nothing && automaticSorting(c.sortingMode.load()))
    command = packet == code::largePackage ? arm::up : arm::down;
  if (packet == code::largePackage) addOne(c.largeCount);
  if (packet == code::smallPackage) addOne(c.smallCount);
  return command;
}

}  // namespace belt
