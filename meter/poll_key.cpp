/*
 * Reads keys without blocking; the waiting form just repeats the poll.
 */
#include "meter/poll_key.h"

#include "pc/keyboard.h"

namespace meter {

std::optional<std::uint8_t> pollKey() {
  if (!pc::keyPressed()) return std::nullopt;
  std::uint8_t ch = pc::readKey();
  // Left in the buffer, the scan code would pass for the next key.
  if (ch == 0) pc::readKey();
  return ch;
}

std::uint8_t waitForKey() {
  for (;;)
    if (std::optional<std::uint8_t> key = pollKey()) return *key;
}

}  // namespace meter
