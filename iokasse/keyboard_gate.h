#pragma once
// Holds the keyboard interrupt off while a tight loop runs, and lets it in again once a key has
// reached the keyboard controller, so that the key still arrives in the BIOS buffer.
namespace iokasse {

// True once a key has arrived; until then IRQ 1 stays masked.
bool keyGate();

}  // namespace iokasse
