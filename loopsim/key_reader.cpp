#include "loopsim/key_reader.h"

#include "pc/keyboard.h"

namespace loopsim {

unsigned char readKey() { return pc::readKey(); }

bool keyWaiting() { return pc::keyPressed(); }

}  // namespace loopsim
