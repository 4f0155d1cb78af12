#pragma once
// A presenter that types keys into the BIOS buffer as the program reads them, so that a dialog
// longer than the buffer can be answered; a key read after the last key fails the test.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"

namespace measim {

struct KeysUsedUp : std::runtime_error {
  KeysUsedUp() : std::runtime_error("the program waits for more keys") {}
};

class TypingPresenter : public pc::Presenter {
 public:
  explicit TypingPresenter(std::string_view keys) : keys_(keys.begin(), keys.end()) {}
  void show(const pc::VideoAdapter&) override {}
  void gather(pc::InputWait wait, int) override {
    while (!keys_.empty() && pc::pushKey(pc::charKey(static_cast<std::uint8_t>(keys_.front())))) keys_.pop_front();
    if (wait == pc::InputWait::Block && keys_.empty() && pc::keyBufferEmpty()) throw KeysUsedUp();
  }
  void beep(int, int) override {}
  void bell() override {}
  void close() override {}

 private:
  std::deque<char> keys_;
};

// Starts each test on a clear text screen with the keys it types.
class TypedKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    pc::textMode();
    pc::clearKeyBuffer();
  }
  void TearDown() override { pc::setPresenter(nullptr); }
  static void typeKeys(std::string_view keys) { pc::setPresenter(std::make_unique<TypingPresenter>(keys)); }
};

}  // namespace measim
