#include "pc/keyboard.h"

#include <deque>
#include <mutex>

#include "pc/program.h"

namespace pc {
namespace {

struct KeyBuffer {
  std::mutex lock;
  std::deque<Key> keys;
};

KeyBuffer& buffer() {
  static KeyBuffer b;
  return b;
}

// The scan code still owed by readKey() after it gave the 0 of an extended key.
std::optional<std::uint8_t> owedScanCode;

}  // namespace

bool pushKey(Key key) {
  KeyBuffer& b = buffer();
  std::lock_guard guard(b.lock);
  if (b.keys.size() >= keyBufferSize) return false;
  b.keys.push_back(key);
  return true;
}

bool keyBufferEmpty() {
  KeyBuffer& b = buffer();
  std::lock_guard guard(b.lock);
  return b.keys.empty();
}

bool keyBufferFull() {
  KeyBuffer& b = buffer();
  std::lock_guard guard(b.lock);
  return b.keys.size() >= keyBufferSize;
}

void clearKeyBuffer() {
  KeyBuffer& b = buffer();
  std::lock_guard guard(b.lock);
  b.keys.clear();
  owedScanCode.reset();
}

std::optional<Key> takeKey() {
  KeyBuffer& b = buffer();
  std::lock_guard guard(b.lock);
  if (b.keys.empty()) return std::nullopt;
  Key k = b.keys.front();
  b.keys.pop_front();
  return k;
}

bool keyPressed() {
  if (owedScanCode) return true;
  service(InputWait::Peek);
  return !keyBufferEmpty();
}

std::uint8_t readKey() {
  if (owedScanCode) {
    std::uint8_t code = *owedScanCode;
    owedScanCode.reset();
    return code;
  }
  for (;;) {
    if (std::optional<Key> k = takeKey()) {
      if (k->ch == 0) owedScanCode = k->scan;
      return k->ch;
    }
    service(InputWait::Block, 50);
  }
}

std::uint8_t keyboardControllerStatus() {
  // Bit 2 (system flag) is always set on a running PC; bit 0 is the output buffer.
  return static_cast<std::uint8_t>(0x14 | (keyBufferEmpty() ? 0 : 0x01));
}

}  // namespace pc
