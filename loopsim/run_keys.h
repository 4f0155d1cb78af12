#pragma once
// The keys of the run screen as plain changes of the system record: translation of the keys read,
// parameter steps, the curve selection and the reset of single parameters.
#include "loopsim/loop_system.h"

namespace loopsim {

constexpr unsigned char ctrl(char letter) { return static_cast<unsigned char>(letter - 'A' + 1); }
constexpr unsigned char escKey = 27;
constexpr unsigned char ctrlC = ctrl('C');

// A key of the run screen after translation.
struct RunKey {
  unsigned char ch = ' ';
  bool wholeWindow = false;  // "<" and ">" from Ctrl-Left and Ctrl-Right move a whole window
  bool operator==(const RunKey&) const = default;
};

// Enter becomes blank, h the help key H; F1 and the extended keys without a command of their own
// open the help, F2 the colour legend (h), the arrows move the window. scan is used only when ch
// is 0.
RunKey translateKey(unsigned char ch, unsigned char scan);

// Whether the cycle simulates again, and draws the curves, after the key was carried out. Keys that
// need neither have done their own drawing.
bool simulatesAfter(unsigned char key);
bool drawsCurvesAfter(unsigned char key);

enum class KeyEffect {
  NewCurves,   // the next cycle draws the new curves over the picture
  FullRedraw,  // simulate, scale and draw everything
  ChangeBox,   // only the sign-and-factor box
  Refused,     // nothing changed: the ball's rod length must stay above 0
};

// The keys that change the record by themselves (parameters, sampling time, samples, window,
// reference, stage switches, direction and factor). Other keys leave it as it is (NewCurves).
KeyEffect applyStepKey(LoopSystem& s, RunKey key);

// The curve named by a key after g: true when a curve was removed (the screen is redrawn then).
bool selectCurve(GraphSelection& selection, int changeSign, unsigned char key);

// The reset after "0" by the key that follows: NewCurves, FullRedraw or Refused.
KeyEffect resetParameter(LoopSystem& s, unsigned char key);

// The curves shown first: the error and controller output for the 0-process, the measured output
// and controller output for the reference controller, else reference, measured output and error.
GraphSelection initialSelection(char processType, char controllerType);

}  // namespace loopsim
