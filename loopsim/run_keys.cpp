/*
 * Carries out run-screen keys on the system record and answers with how much must be drawn again,
 * leaving the drawing to the caller. A key goes through translateKey first; applyStepKey then
 * handles the fixed keys in its own switch and passes the rest through letterKey to
 * applyLetterKey, where the letter gives the parameter and Shift or Ctrl the size of the step.
 * changeSign and changeFactor stay in the record and set direction and scale for later keys.
 * simulatesAfter and drawsCurvesAfter list their keys separately, so a new key has to be
 * considered there too.
 */
#include "loopsim/run_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "loopsim/controller.h"
#include "loopsim/process.h"
#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace loopsim {
namespace {

constexpr int maxFirstSample = 10000;
constexpr unsigned char enterKey = 13;

// A letter key in its three strengths: the letter (0), Shift (1) and Ctrl (2).
struct LetterKey {
  char letter = 0;
  int level = 0;
};

std::optional<LetterKey> letterKey(unsigned char ch) {
  if (ch >= 'a' && ch <= 'z') return LetterKey{static_cast<char>(ch), 0};
  if (ch >= 'A' && ch <= 'Z') return LetterKey{static_cast<char>(ch - 'A' + 'a'), 1};
  // Code 17, Ctrl-Q, gives q with level 2, where Q gives level 1. Enter shares code 13 with
  // Ctrl-M, so translateKey has to replace it before this test.
  if (ch >= 1 && ch <= 26) return LetterKey{static_cast<char>(ch - 1 + 'a'), 2};
  return std::nullopt;
}

struct ParameterKey {
  char letter;
  Real LoopSystem::* field;
  std::array<Real, 3> steps;
};

constexpr std::array<Real, 3> fineSteps{0.001, 0.01, 0.1};

// The three steps belong to the plain, Shift and Ctrl key. A new letter must be free on both
// sides: the switch of applyStepKey comes before this table, and f, t and n are looked at after
// it.
const std::array<ParameterKey, 12> parameterKeys{{
    {'p', &LoopSystem::Kp, fineSteps},
    {'i', &LoopSystem::Ki, fineSteps},
    {'d', &LoopSystem::Kd, fineSteps},
    {'x', &LoopSystem::Kx, fineSteps},
    {'y', &LoopSystem::Ky, fineSteps},
    {'z', &LoopSystem::Kz, fineSteps},
    {'v', &LoopSystem::Kv, fineSteps},
    {'b', &LoopSystem::KvTau, fineSteps},
    {'q', &LoopSystem::Kq, fineSteps},
    {'a', &LoopSystem::KqPot, fineSteps},
    {'k', &LoopSystem::Kproces, fineSteps},
    {'j', &LoopSystem::Tau, {0.01, 0.1, 1}},
}};

const ParameterKey* parameterOf(char letter) {
  for (const ParameterKey& p : parameterKeys)
    if (p.letter == letter) return &p;
  return nullptr;
}

// Kept within lo ... hi while still 64 bits wide: a sampling time just above the step gives
// counts far beyond what an int holds.
int roundedSamples(Real x, int lo, int hi) {
  return static_cast<int>(std::clamp<std::int64_t>(pc::roundHalfAway(x), lo, hi));
}

// Decimal steps do not add up exactly in binary (nine steps of 0.1 down from 1 leave T 1.4e-16
// above 0.1), so T counts as above the step only by more than such a remainder.
bool aboveStep(Real T, Real delta) { return T - delta > delta * 1e-9; }

// The window keeps about the same time span: fewer samples for a longer sampling time.
void changeSamplingTime(LoopSystem& s, int level) {
  constexpr std::array<Real, 3> steps{0.001, 0.01, 0.1};
  Real delta = steps[level] * s.changeFactor;
  Real& T = s.Tentered;
  // samples is worked out from the old T and so has to be set before T changes: 10 samples at T 1
  // with a step of 0.1 become 9 at T 1.1, or 11 at T 0.9.
  if (s.changeSign >= 0) {
    s.samples = roundedSamples(s.samples * T / (T + delta), 2, std::numeric_limits<int>::max());
    T = T + delta;
  } else if (aboveStep(T, delta)) {
    s.samples = roundedSamples(s.samples * T / (T - delta), std::numeric_limits<int>::min(), 640);
    T = T - delta;
  }
}

// changeFactor plays no part here. The count ends between 3 and 639: 500 + 150 gives 639, 10 - 20
// gives 3.
void changeSamples(LoopSystem& s, int level) {
  constexpr std::array<int, 3> steps{5, 20, 150};
  s.samples += s.changeSign * steps[level];
  if (s.samples >= 640) s.samples = 639;
  if (s.samples < 3) s.samples = 3;
}

// The steps are fractions of the sampling time: at T 0.1 the plain key moves 0.01, Shift 0.1 and
// Ctrl 0.5.
void changeDeadTime(LoopSystem& s, int level) {
  constexpr std::array<Real, 3> fractions{0.1, 1, 5};
  s.DeadTid = s.DeadTid + s.changeSign * s.Tentered * fractions[level];
  if (s.DeadTid < 0) s.DeadTid = 0;
}

// The direction comes from the key, not from changeSign. With 15 samples half a window is 7, so
// from sample 20 one step back leads to 13, and a whole window to 5.
void moveWindow(LoopSystem& s, int direction, bool wholeWindow) {
  int step = wholeWindow ? s.samples : s.samples / 2;
  s.firstSample = std::clamp(s.firstSample + direction * step, 0, maxFirstSample);
}

// The ball process divides by its rod length, the process constant.
bool refusedRodLength(const LoopSystem& s, Real Kproces) { return isBallProcess(s.processType) && Kproces <= 0; }

std::optional<KeyEffect> applyLetterKey(LoopSystem& s, LetterKey key) {
  if (const ParameterKey* p = parameterOf(key.letter)) {
    // With Kp 0.5, changeSign -1, Shift and changeFactor 10 the result is 0.5 - 0.01 * 10 = 0.4.
    // It is tested before it is stored, so a refusal leaves the record as it was.
    Real changed = s.*(p->field) + s.changeSign * p->steps[key.level] * s.changeFactor;
    if (p->field == &LoopSystem::Kproces && refusedRodLength(s, changed)) return KeyEffect::Refused;
    s.*(p->field) = changed;
    return KeyEffect::NewCurves;
  }
  switch (key.letter) {
    case 'f': changeDeadTime(s, key.level); return KeyEffect::NewCurves;
    case 't': changeSamplingTime(s, key.level); return KeyEffect::FullRedraw;
    case 'n': changeSamples(s, key.level); return KeyEffect::FullRedraw;
    default: return std::nullopt;
  }
}

}  // namespace

RunKey translateKey(unsigned char ch, unsigned char scan) {
  if (ch == enterKey) return {' '};
  // A typed h has to become H before other characters pass unchanged, since h is from here on the
  // code of F2.
  if (ch == 'h') return {'H'};
  if (ch != 0) return {ch};
  switch (scan) {
    case pc::scan::F2: return {'h'};
    case pc::scan::Left: return {'<'};
    case pc::scan::Right: return {'>'};
    case pc::scan::CtrlLeft: return {'<', true};
    case pc::scan::CtrlRight: return {'>', true};
    default: return {'H'};
  }
}

bool simulatesAfter(unsigned char key) {
  // \x14 is Ctrl-T. The blank after it is a key of the list and also ends the hex escape; a digit
  // or a letter from A to F in its place would be read into the escape.
  constexpr std::string_view drawnAlready = "\x14 *+-/?@CHLNRSTUWchlnrstuw~";
  return drawnAlready.find(static_cast<char>(key)) == std::string_view::npos;
}

bool drawsCurvesAfter(unsigned char key) {
  // Each of these is also in the list above. Keys found only there, such as S, t or ~, skip the
  // simulation but still have the curves drawn.
  constexpr std::string_view noCurves = "*+-/?@HLWhlw";
  return noCurves.find(static_cast<char>(key)) == std::string_view::npos;
}

KeyEffect applyStepKey(LoopSystem& s, RunKey key) {
  switch (key.ch) {
    case '+': s.changeSign = 1; return KeyEffect::ChangeBox;
    case '-': s.changeSign = -1; return KeyEffect::ChangeBox;
    case '*':
      s.changeFactor = s.changeFactor * 10;
      if (s.changeFactor >= 99) s.changeFactor = 100;
      return KeyEffect::ChangeBox;
    case '/':
      s.changeFactor = s.changeFactor * 0.1;
      // changeFactor moves in tens between 0.01 and 100. The limits are tested with a margin
      // because 0.1 has no exact binary value: 0.1 * 0.1 comes out slightly above 0.01 and is set
      // back to it.
      if (s.changeFactor <= 0.011) s.changeFactor = 0.01;
      return KeyEffect::ChangeBox;
    // The letters s, u and r are handled in this switch in all three strengths, so they never get
    // to letterKey below.
    case 'S': s.Styrke = s.Styrke + s.changeSign * s.changeFactor * 0.1; return KeyEffect::FullRedraw;
    case ctrl('S'): s.Styrke = s.Styrke + s.changeSign * s.changeFactor * 1; return KeyEffect::FullRedraw;
    case 'U':
    case ctrl('U'):
      s.PulsTid = s.PulsTid + s.changeSign * (key.ch == 'U' ? s.changeFactor : 10 * s.changeFactor);
      if (s.PulsTid < 0) s.PulsTid = 0;
      return KeyEffect::FullRedraw;
    case '<': moveWindow(s, -1, key.wholeWindow); return KeyEffect::FullRedraw;
    case '>': moveWindow(s, 1, key.wholeWindow); return KeyEffect::FullRedraw;
    case 's': s.refType = 'S'; return KeyEffect::FullRedraw;
    case 'r': s.refType = 'R'; return KeyEffect::FullRedraw;
    case 'u': s.refType = 'U'; return KeyEffect::FullRedraw;
    case '~': s.refType = s.refType == '~' ? '-' : '~'; return KeyEffect::FullRedraw;
    case 'R': s.refCont = !s.refCont; return KeyEffect::FullRedraw;
    case ctrl('R'): s.refJump = !s.refJump; return KeyEffect::FullRedraw;
    case '1':
    case '2':
    case '3':
    case '8':
    case '9': switchStage(s, key.ch); return KeyEffect::NewCurves;
    default: break;
  }
  if (std::optional<LetterKey> letter = letterKey(key.ch))
    if (std::optional<KeyEffect> effect = applyLetterKey(s, *letter)) return *effect;
  return KeyEffect::NewCurves;
}

bool selectCurve(GraphSelection& selection, int changeSign, unsigned char key) {
  bool removed = false;
  int curve = -1;
  switch (key) {
    case 'r': case 'R': curve = graphR; break;
    case 'o': case 'O': curve = graphO; break;
    case 'c': case 'C': curve = graphC; break;
    case 'e': case 'E': curve = graphE; break;
    case 'm': case 'M': curve = graphM; break;
    case 'p': case 'P': curve = graphMp; break;
    case 'i': case 'I': curve = graphMi; break;
    case 'd': case 'D': curve = graphMd; break;
    case 'a':
    case 'A':
      // Starts from an empty selection, so the O curve, which is not in the list below, goes off
      // with this key.
      selection.reset();
      selection.set(graphR);
      if (changeSign > 0) {
        for (int g : {graphC, graphE, graphM, graphMp, graphMi, graphMd}) selection.set(g);
      }
      break;
    default: break;
  }
  if (curve >= 0) {
    removed = changeSign < 0;
    selection.set(curve, !removed);
  }
  // graphEO has no key of its own and follows graphO, so this must come after the changes above.
  selection.set(graphEO, selection.test(graphO));
  return removed;
}

KeyEffect resetParameter(LoopSystem& s, unsigned char key) {
  switch (key) {
    case '/':
    case '*': s.changeFactor = 1; return KeyEffect::NewCurves;
    case 'u':
    case 'U':
    case '~': s.PulsTid = 1; return KeyEffect::NewCurves;
    case '<':
    case '>': s.firstSample = 0; return KeyEffect::FullRedraw;
    default: break;
  }
  // Only the letter counts from here on, so k, K and Ctrl-K reset alike.
  std::optional<LetterKey> letter = letterKey(key);
  if (!letter) return KeyEffect::NewCurves;
  switch (letter->letter) {
    case 'k':
      // The reset value 0 goes through the same test as a step, so the ball keeps its rod length.
      if (refusedRodLength(s, 0)) return KeyEffect::Refused;
      s.Kproces = 0;
      break;
    case 'j': s.Tau = 1; break;
    case 'p': s.Kp = 0; break;
    case 'i': s.Ki = 0; break;
    case 'd': s.Kd = 0; break;
    case 'x': s.Kx = 0; break;
    case 'y': s.Ky = 0; break;
    case 'z': s.Kz = 0; break;
    case 'v': s.Kv = 0; break;
    case 'b': s.KvTau = 1; break;
    case 'q': s.Kq = 1; break;
    case 'a': s.KqPot = 0; break;
    case 'f': s.DeadTid = 0; break;
    case 's':
    case 'r': s.Styrke = 1; break;
    case 'n': s.samples = 10; return KeyEffect::FullRedraw;
    case 't':
      s.Tentered = 1;
      s.samples = 10;
      s.firstSample = 0;
      return KeyEffect::FullRedraw;
    default: break;
  }
  return KeyEffect::NewCurves;
}

GraphSelection initialSelection(char processType, char controllerType) {
  GraphSelection selection;
  // The process is tested first, so process R with controller R still starts with the error and
  // controller output.
  if (processType == 'R') {
    selection.set(graphE).set(graphM);
  } else if (controllerType == 'R') {
    selection.set(graphC).set(graphM);
  } else {
    selection.set(graphR).set(graphC).set(graphE);
  }
  return selection;
}

}  // namespace loopsim
