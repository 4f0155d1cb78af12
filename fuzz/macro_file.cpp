// A macro or batch file given at start-up, played back key by key until it ends the program or
// hands over to the keyboard. The keyboard gives Enter at every other wait, so that loops that read
// keys while one is pressed come to an end.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/work_folder.h"
#include "loopsim/key_reader.h"
#include "loopsim/loop_system.h"
#include "loopsim/macro.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/presenter.h"
#include "pc/program.h"

namespace {

class EnterAtEveryOtherWait : public pc::Presenter {
 public:
  void show(const pc::VideoAdapter&) override {}
  void gather(pc::InputWait, int) override {
    typing = !typing;
    if (typing && pc::keyBufferEmpty()) pc::pushKey(pc::charKey('\r'));
  }
  void beep(int, int) override {}
  void bell() override {}
  void close() override {}

 private:
  bool typing = false;
};

constexpr int keysPerInput = 4096;

void playBack() {
  loopsim::MacroState& m = loopsim::macroUnit();
  m.keyDelay = 0;
  m.delayUnit = 0;
  loopsim::LoopSystem system;
  loopsim::nextSystem(system);
  for (int i = 0; i < keysPerInput && !m.fromKeyboard; ++i) loopsim::readKey();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterWorkFolder("macro");
  pc::setPresenter(std::make_unique<EnterAtEveryOtherWait>());
  pc::initGraphics(pc::VideoMode::Vga640x480);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream("input.mac", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  loopsim::resetMacro();
  pc::clearKeyBuffer();
  if (loopsim::openInput("input.mac")) {
    try {
      playBack();
    } catch (const loopsim::MacroEndsProgram&) {
    }
  }
  loopsim::resetMacro();
  return 0;
}
