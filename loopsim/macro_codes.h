#pragma once
// The codes of macro files and the keys that drive the recording.
namespace loopsim::macro {

constexpr unsigned char endMacro = 3;       // Ctrl-C
constexpr unsigned char toKeyboard = 4;     // Ctrl-D
constexpr unsigned char textStart = 16;     // Ctrl-P
constexpr unsigned char textEnd = 17;       // Ctrl-Q
constexpr unsigned char suspend = 19;       // Ctrl-S
constexpr unsigned char delay = 22;         // Ctrl-V
constexpr unsigned char skipLine = 23;      // Ctrl-W
constexpr unsigned char controlKey = 24;    // Ctrl-X
constexpr unsigned char extendedKey = 25;   // Ctrl-Y
constexpr unsigned char fileEnd = 26;       // Ctrl-Z
constexpr unsigned char comment = 31;       // Ctrl-_
constexpr unsigned char menuKey = 255;      // opens the function-key menu while recording
constexpr unsigned char suspendKey = 254;   // in the menu: pause or resume the recording

constexpr int maxDelay = 9;  // delay entries of 1 ... 9 units

}  // namespace loopsim::macro
