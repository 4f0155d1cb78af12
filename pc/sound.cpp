/*
 * Both calls go to whichever presenter is current; without one, beep() returns at once, skipping
 * its delay too.
 */
#include "pc/sound.h"

#include "pc/clock.h"
#include "pc/program.h"

namespace pc {

void beep(int frequencyHz, int durationMs) {
  Presenter* p = currentPresenter();
  if (!p) return;
  p->beep(frequencyHz, durationMs);
  delay(durationMs);
}

void bell() {
  if (Presenter* p = currentPresenter()) p->bell();
}

}  // namespace pc
