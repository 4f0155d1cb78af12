#pragma once
// The bit displays of the 8255: port C read twice a second, and ports B and C driven with an
// alternating pattern. Both end on any key, which they leave for the menu.
namespace iokasse {

void runIoRead();
void runIoWrite();

}  // namespace iokasse
