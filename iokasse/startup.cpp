#include "iokasse/startup.h"

#include "iokasse/box_driver.h"
#include "iokasse/file_player.h"
#include "iokasse/file_recorder.h"
#include "iokasse/graph_screen.h"
#include "iokasse/screen_page.h"
#include "pc/clock.h"
#include "pc/cp865.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"

namespace iokasse {
namespace {

constexpr int boxIrqOnFixedPort = 7;

// Keys 1 to 3 give a fixed port with IRQ 7. Any other key, not just SPACE, starts the
// autodetection with the choice read from the command line; a refused argument is reported, and
// the detection still runs.
void choosePort(const std::vector<std::string>& arguments) {
  for (const char* line : {"Vælg printerport:", "LPT1       : 1", "LPT2       : 2", "LPT3       : 3",
                           "Autodetect : SPACE"})
    pc::writeLn(pc::toCp865(line));
  std::uint8_t key = pc::readKey();
  if (key >= '1' && key <= '3') {
    initBox(key - '0', boxIrqOnFixedPort);
    return;
  }
  ArgumentsRead read = readBoxArguments(arguments);
  if (!read.refusal.empty()) pc::writeLn(pc::toCp865(read.refusal));
  autodetectBox(read.choice);
}

void reportDetection() {
  const struct {
    std::uint8_t flag;
    const char* message;
  } messages[] = {{boxError::ppiNotFound, "8255 not found !"},
                  {boxError::irqNotFound, "IRQ not found !"},
                  {boxError::boxNotFound, "IOKASSE not found !"}};
  // The errors are separate bits, so several messages can appear for one detection.
  for (const auto& m : messages)
    if (boxDriver().errors & m.flag) pc::writeLn(m.message);
}

}  // namespace

void startUp(const std::vector<std::string>& arguments) {
  choosePort(arguments);
  // From here on every way out stops the box and gives its vector back.
  pc::atProgramExit(releaseBox);
  // And a recording ends as Esc ends it: the buffer written, the file closed.
  pc::atProgramExit([] {
    stopRecorder();
    stopPlayer();
  });
  reportDetection();
  // Leaves the messages on view for a while before the graphics screen replaces them.
  pc::delay(1000);
  openGraphScreen(pageColour);
}

}  // namespace iokasse
