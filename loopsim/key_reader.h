#pragma once
// The one key reader of the run screen, its dialogs and commands: keys from the keyboard, recorded
// into a macro on their way, or played from one.
namespace loopsim {

// The next key: a character, or 0 followed by the scan code of an extended key.
unsigned char readKey();
// Whether a key is waiting: always while a macro plays keys, else whether one was typed.
bool keyWaiting();

}  // namespace loopsim
