// dmmintro: the meter kit's animated title, which then hands over to the kit's menu program.
#include <cstdio>
#include <string>

#include "meter/dmmintro_show.h"
#include "pc/program.h"
#include "wiring/wire_lab.h"

int main(int argc, char** argv) {
  wiring::wireLab();
  std::string failure;
  const int code = pc::runProgram(pc::ScreenKind::Graphics, argc, argv, [&] {
    failure = meter::runIntro().message;
    return 1;
  });
  // The screen that showed the message is gone now; the message stays where the program was started.
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return code;
}
