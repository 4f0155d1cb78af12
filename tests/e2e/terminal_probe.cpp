// A small program for the terminal presenter's end-to-end tests: it shows a line, then leaves in
// the way the key pressed asks for.
#include <csignal>
#include <cstdlib>

#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/text.h"

namespace {

int probe() {
  pc::textColor(10);
  pc::write("probe ready");
  for (;;) {
    switch (pc::readKey()) {
      case 'q': return 0;
      case 'x': pc::exitProgram(1);
      case 'e': std::exit(1);
      case 's': std::raise(SIGSEGV); break;
      case 'a': std::abort();
      case 'b':  // busy without a service point: only a second signal ends it
        for (volatile bool spin = true; spin;) {
        }
        break;
      default: pc::write("?");
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return pc::runProgram(pc::ScreenKind::Text, argc, argv, probe); }
