#pragma once
// A presenter shows the video adapter to the user and feeds the keyboard buffer.
#include <memory>

#include "pc/video.h"

namespace pc {

// Peek and Block are key polls (keyPressed, readKey); Pass lets time go by in a delay, where keys
// typed meanwhile still reach the buffer but a key script does not move on.
enum class InputWait { Peek, Block, Pass };

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Bring the user's view up to date with the adapter.
  virtual void show(const VideoAdapter& v) = 0;
  // Move waiting input into the key buffer. With Block and nothing waiting, it may wait up to
  // timeoutMs for input. It may request the program's end through requestExit().
  virtual void gather(InputWait wait, int timeoutMs) = 0;
  // A tone of the PC speaker (the window plays it; a terminal rings its bell; headless runs note it).
  virtual void beep(int frequencyHz, int durationMs) = 0;
  // The bell character written to the screen.
  virtual void bell() = 0;
  // Put the user's terminal or window back as it was found. Called once, on every way out.
  virtual void close() = 0;
};

}  // namespace pc
