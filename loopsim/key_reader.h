#pragma once
// The one key reader of the run screen, its dialogs and commands.
namespace loopsim {

// The next key: a character, or 0 followed by the scan code of an extended key.
unsigned char readKey();
// Whether a key is waiting to be read.
bool keyWaiting();

}  // namespace loopsim
