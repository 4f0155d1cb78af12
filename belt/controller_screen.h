#pragma once
// beltctl's screen and keys: the menu, the counts and the idle counter, the mode line and the arm.
namespace belt {

void drawControllerScreen();

// Runs until Esc: counts and idle counter on screen, keys to the sorting mode and the arm.
void runControllerLoop();

}  // namespace belt
