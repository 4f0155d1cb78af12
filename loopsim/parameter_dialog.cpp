/*
 * Fills a system record from typed answers and draws such a record as a box of text over the
 * graph. enterParameters asks in a fixed order on the text screen and stores each answer as it
 * comes; the process type must be set beforehand, because it decides which questions appear and
 * which values are accepted. showParameters only reads the record, and takes the converter data
 * from the converter blocks instead of the typed limits.
 */
#include "loopsim/parameter_dialog.h"

#include <cmath>
#include <functional>
#include <string>

#include "graphwin/graph_window.h"
#include "loopsim/menus.h"
#include "loopsim/process.h"
#include "loopsim/trim_real.h"
#include "pc/cp865.h"
#include "pc/graphics.h"
#include "pc/numtext.h"
#include "pc/text.h"

namespace loopsim {
namespace {

constexpr Real smallestRange = 0.00000000001;
constexpr int lineSpacing = 11;

// Writes the prompt and reads an answer on its line until accepted gives true for it.
template <class T>
T askNumber(const char* prompt, const std::function<pc::ValResult<T>(std::string_view)>& read,
            const std::function<bool(T)>& accepted) {
  // Loops without a limit: an unreadable text and a rejected value both end in a beep and the same
  // prompt again, so the caller gets only a value that passed both tests.
  for (;;) {
    pc::write(pc::toCp865(prompt));
    pc::ValResult<T> answer = read(pc::readLn());
    if (answer.ok() && accepted(answer.value)) return answer.value;
    pc::write("\a");
  }
}

Real askReal(const char* prompt, const std::function<bool(Real)>& accepted = [](Real) { return true; }) {
  return askNumber<double>(prompt, pc::readReal, accepted);
}

// The range is made symmetric about 0, so the sign of the answer is dropped, and a size below
// smallestRange, which would leave no usable range, becomes 2: -5 gives 5, 0 gives 2.
Real convertersMaximum(Real entered) {
  Real max = std::fabs(entered);
  return max < smallestRange ? 2 : max;
}

std::string converterText(const char* name, const blocks::ConverterBlock& c) {
  return std::string(" ") + name + ": " + trimReal(c.bits(), 1) + " Bit  " + "(" + trimReal(c.minimum(), 6) + " til " +
         trimReal(c.maximum(), 6) + ")";
}

// Types other than A and E add nothing to the heading. Here and in adText the comparison is with
// capitals, as normalDa and normalAd deliver them.
std::string daText(const LoopSystem& s) {
  if (s.daType == 'A') return converterText("D/A", s.daConverter);
  return s.daType == 'E' ? " +ekstern" : "";
}

std::string adText(const LoopSystem& s) {
  if (s.adType == 'D') return converterText("A/D", s.adConverter);
  return s.adType == 'E' ? " +ekstern" : "";
}

// The blanks are as wide as " cont.", six characters, so the text keeps that part's length when
// refCont changes.
std::string referenceText(const LoopSystem& s) {
  return std::string(s.refJump ? "  Spring" : "  Deltrin") + (s.refCont ? " cont." : "      ");
}

std::string value(Real x) { return trimReal(x, 6); }

}  // namespace

void enterParameters(LoopSystem& s) {
  showTitle();
  auto positive = [](Real x) { return x > 0; };
  s.Styrke = askReal("Indtast startreference:                ");
  s.PulsTid = askReal("Indtast pulstid:                       ");
  if (isBallProcess(s.processType))
    s.Kproces = askReal("Indtast proceskonstant:                ", positive);
  else
    s.Kproces = askReal("Indtast proceskonstant:                ");
  // initProcess sets up types 1 to 3 without Tau, so the question is left out and Tau keeps the
  // value it had.
  if (s.processType != '1' && s.processType != '2' && s.processType != '3')
    s.Tau = askReal("Indtast procestidskonstant:            ");
  s.Tentered = askReal("Indtast samplingstid:                  ", positive);
  s.DeadTid = askReal("Indtast dødtid:                        ");
  s.samples = askNumber<std::int32_t>("Indtast antal samplinger:              ", pc::readInteger,
                                      [](std::int32_t) { return true; });
  pc::writeLn();
  struct ControllerQuestion {
    const char* prompt;
    Real LoopSystem::* field;
    bool emptyLineAfter;
  };
  const ControllerQuestion controllerQuestions[] = {
      {"Indtast proportionalcontrolerkonstant: ", &LoopSystem::Kp, false},
      {"Indtast integralcontrolerkonstant:     ", &LoopSystem::Ki, false},
      {"Indtast diferentialcontrolerkonstant:  ", &LoopSystem::Kd, true},
      {"Indtast diferentialcontrolerkonstant 2.orden:  ", &LoopSystem::Kx, false},
      {"Indtast diferentialcontrolerkonstant 3.orden:  ", &LoopSystem::Ky, true},
      {"Indtast integralcontrolerkonstant 2.orden:     ", &LoopSystem::Kz, true},
      {"Indtast 1.ordens-controlerkonstant:            ", &LoopSystem::Kv, false},
      {"Indtast 1.ordens-controlertidskonstant (tau):  ", &LoopSystem::KvTau, true},
      {"Indtast logaritme-controlerkonstant:            ", &LoopSystem::Kq, false},
      {"Indtast logaritme-controlertidskonstant potens: ", &LoopSystem::KqPot, true},
  };
  // The pointer to member lets one loop fill different fields; the order of the table is the order
  // on the screen.
  for (const ControllerQuestion& q : controllerQuestions) {
    s.*(q.field) = askReal(q.prompt);
    if (q.emptyLineAfter) pc::writeLn();
  }
  s.daMax = convertersMaximum(askReal("Indtast D/A-converter MAX-grænse                "));
  s.adMax = convertersMaximum(askReal("Indtast A/D-converter MAX-grænse                "));
  pc::writeLn();
  s.daMin = -s.daMax;
  s.adMin = -s.adMax;
  // A 0 is replaced by 1 for these two, the value resetParameter also gives them.
  if (s.KvTau == 0) s.KvTau = 1;
  if (s.Kq == 0) s.Kq = 1;
}

void showParameters(const LoopSystem& s) {
  const graphwin::GraphWindow& w = graphwin::unitWindow();
  // The box sits at the lower right: in a window of 640 by 480 it covers x 140 to 640 and y 213 to
  // 466.
  int x0 = graphwin::width(w) - 490, y0 = graphwin::height(w) - 267;
  pc::setFillStyle(pc::FillPattern::Solid, s.colours.panelBack);
  pc::bar(x0 - 10, y0, x0 + 490, y0 + 253);
  int y = y0 + lineSpacing;
  // y is captured by reference and moves down 11 pixels per call, so the order of calls is the
  // order of rows. The last of the 21 rows is at y0 + 231 and the box ends at y0 + 253, which
  // limits how many rows can be added.
  auto line = [&](int colour, const std::string& text) {
    pc::setColor(colour);
    pc::outTextXY(x0, y, pc::toCp865(text));
    y += lineSpacing;
  };
  auto heading = [&](const std::string& text) { line(s.colours.panelText, text); };
  auto valueLine = [&](const char* name, Real x, const char* tail) { line(s.colours.R, name + value(x) + tail); };
  const std::string blankLine(18, ' ');

  struct ValueLine {
    const char* name;
    Real value;
  };
  heading("Controler parametre:" + daText(s));
  for (ValueLine v : {ValueLine{"Kp        ", s.Kp}, {"Ki        ", s.Ki}, {"Kd        ", s.Kd}, {"Kx        ", s.Kx},
                      {"Ky        ", s.Ky}, {"Kz        ", s.Kz}, {"Kv        ", s.Kv}, {"Kv tau    ", s.KvTau},
                      {"Kq        ", s.Kq}, {"Kq potens ", s.KqPot}})
    valueLine(v.name, v.value, "   ");
  heading(blankLine);
  heading("Proces parametre:" + adText(s));
  for (ValueLine v : {ValueLine{"T         ", s.Tentered}, {"K proces  ", s.Kproces}, {"Tau       ", s.Tau}})
    valueLine(v.name, v.value, "   ");
  valueLine("Dödtid    ", s.DeadTid, "  ");
  heading(blankLine);
  heading("Reference parametre:" + referenceText(s));
  valueLine("Styrke    ", s.Styrke, "  ");
  valueLine("PulsTid   ", s.PulsTid, "  ");
}

}  // namespace loopsim
