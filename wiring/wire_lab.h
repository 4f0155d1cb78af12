#pragma once
// The composition root of a program with ports: main calls it once, before pc::runProgram, and
// with it the program's ports are plugged into what the settings name.
namespace wiring {

enum class BenchBox {
  None,
  OnFreeLpt1,  // iokasse: the bench box on LPT1 when LPT1 is unset and no port is set to iobox
};

// Gives the port space the reader of the port and bench settings and the table of line openers,
// and sets the ports up at the program start, before the presenter takes the screen: what cannot
// be had is told first, and a pseudo-terminal's link is there before the first request. With
// BenchBox::OnFreeLpt1 the bench box is put on LPT1 after that.
void wireLab(BenchBox box = BenchBox::None);

}  // namespace wiring
