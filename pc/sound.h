#pragma once
// The PC speaker, through the presenter (a window plays the tone, a terminal rings its bell).
namespace pc {

// Sound(frequencyHz), Delay(durationMs), NoSound: the program waits for the tone as on the PC,
// with the screen live. Without a presenter nothing happens.
void beep(int frequencyHz, int durationMs);

// The bell character's ring.
void bell();

}  // namespace pc
