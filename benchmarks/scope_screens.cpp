// The oscilloscope at 20 000 samples a second on the default bench, run natively by a presenter
// that only counts the new screens it is given: how many screens a second the program itself
// makes, the figure that a window or a web page can show at most.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/box_inputs.h"
#include "bench/io_box.h"
#include "bench/io_box_line.h"
#include "iokasse/box_driver.h"
#include "iokasse/graph_screen.h"
#include "iokasse/oscilloscope.h"
#include "iokasse/screen_page.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "ports/port_space.h"
#include "wiring/wire_lab.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto settling = std::chrono::seconds(1);  // the first trace, and the page drawn before it
constexpr auto length = std::chrono::seconds(5);

// Counts the screens that differ from the one before, from the end of the settling on, and types
// Esc once the measured length is over.
class ScreenCounter final : public pc::Presenter {
 public:
  void show(const pc::VideoAdapter& v) override {
    if (v.changes == shownChanges_) return;
    shownChanges_ = v.changes;
    if (Clock::now() >= countFrom_) ++screens;
  }

  void gather(pc::InputWait, int) override {
    if (!escTyped_ && Clock::now() >= countFrom_ + length) escTyped_ = pc::pushKey(pc::charKey(pc::ascii::Esc));
  }

  void beep(int, int) override {}
  void bell() override {}
  void close() override {}

  int screens = 0;

 private:
  Clock::time_point countFrom_ = Clock::now() + settling;
  std::uint64_t shownChanges_ = 0;
  bool escTyped_ = false;
};

}  // namespace

int main() {
  wiring::wireLab();
  for (const char* name : {"LABKIT_COM1", "LABKIT_COM2", "LABKIT_COM3", "LABKIT_COM4", "LABKIT_LPT1",
                           "LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
    setenv(name, "none", 1);
  auto box = std::make_shared<bench::IoBox>(bench::defaultBoxInputs());
  ports::attachParallelLine(1, bench::makeIoBoxLine(box));
  if (!iokasse::initBox(1, 7)) {
    std::fprintf(stderr, "the bench box was not found on LPT1\n");
    return 1;
  }
  auto counter = std::make_unique<ScreenCounter>();
  ScreenCounter& counted = *counter;
  pc::setPresenter(std::move(counter));
  iokasse::openGraphScreen(iokasse::pageColour);
  iokasse::runOscilloscope();
  iokasse::closeGraphScreen();
  iokasse::releaseBox();
  std::printf("oscilloscope at 20000 Hz, native: %.1f screens a second (%d in %.0f s)\n",
              counted.screens / std::chrono::duration<double>(length).count(), counted.screens,
              std::chrono::duration<double>(length).count());
  pc::setPresenter(nullptr);
  ports::shutdownPorts();
  return 0;
}
