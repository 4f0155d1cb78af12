#pragma once
// pinwise's four modes; each runs until a key is pressed.
#include <cstdint>

namespace porttools {

// The five status inputs, read twice and a third time when the two readings differ.
std::uint8_t readInputValue(std::uint16_t base);

void runCableTest(std::uint16_t base);
void runSender(std::uint16_t base);
// Leaves the key that stopped it in the keyboard buffer.
void runReceiver(std::uint16_t base);
void runSignalTest(std::uint16_t base);

}  // namespace porttools
