#pragma once
// The BIOS keyboard buffer. Presenters put keys in; programs take them out with
// keyPressed() and readKey(), as on the PC.
#include <cstdint>
#include <optional>

namespace pc {

// Scan codes of the extended keys; readKey() gives 0 and then the code.
namespace scan {
constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81;
constexpr std::uint8_t Ins = 82, Del = 83, CtrlLeft = 115, CtrlRight = 116;
}  // namespace scan

namespace ascii {
constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr std::uint8_t ctrl(char letter) { return static_cast<std::uint8_t>(letter - 'A' + 1); }
}  // namespace ascii

// One BIOS key word: the character (0 for an extended key) and the scan code.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

inline Key charKey(std::uint8_t ch) { return Key{ch, 0}; }
inline Key extendedKey(std::uint8_t scanCode) { return Key{0, scanCode}; }

constexpr int keyBufferSize = 15;  // the BIOS ring holds 16 words, one always free

// Buffer side, for presenters. Returns false when the buffer is full (the PC beeps and drops the key).
bool pushKey(Key key);
bool keyBufferEmpty();
bool keyBufferFull();
void clearKeyBuffer();
std::optional<Key> takeKey();

// Program side. Both let the presenter show the screen and gather input first.
bool keyPressed();
// Waits for a key; an extended key gives 0 on this call and its scan code on the next.
std::uint8_t readKey();

// The keyboard controller's status byte (port 0x64): bit 0 set while a key is waiting.
std::uint8_t keyboardControllerStatus();

}  // namespace pc
