#pragma once
// The meter simulator's two ways of running; each ends when a key is waiting and leaves it unread.
#include "meter/voltaris_state.h"

namespace meter {

// Answers "D" with the newest reading, "M" with a memory dump and "C" by clearing the memory.
void runRequestMode(Voltaris& voltaris);
// Sends a reading of a sine about every 0.7 seconds.
void runContinuousMode(Voltaris& voltaris);

// What request mode does with a received character.
void answerRequest(Voltaris& voltaris, std::uint8_t request);

}  // namespace meter
