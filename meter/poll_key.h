#pragma once
// Keys as dmmbar reads them: polled, never waited for inside the BIOS.
#include <cstdint>
#include <optional>

namespace meter {

// The waiting key's character, or 0 for an extended key (its scan code is taken too, so that it
// never matches a choice); nothing when no key is waiting.
std::optional<std::uint8_t> pollKey();
// Polls until a key arrives.
std::uint8_t waitForKey();

}  // namespace meter
