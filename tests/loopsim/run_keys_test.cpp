/*
 * Checks how single keys change a system: parameter steps, limits, the visible window, the curve
 * selection and resets. translateKey turns a character and a scan code into a RunKey; applyStepKey
 * carries it out on the LoopSystem and returns a KeyEffect that tells what has to be redrawn.
 * changeSign and changeFactor live in the system and stay in force until another key changes them,
 * so the result of a key depends on the keys pressed before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loopsim/run_keys.h"
#include "pc/keyboard.h"

namespace loopsim {
namespace {

// Carries out the keys one after another.
void press(LoopSystem& s, const std::string& keys) {
  // The cast keeps codes above 127 from turning negative where char is signed. The KeyEffect is
  // dropped here, so tests that need it, or the second field of RunKey, call applyStepKey
  // themselves.
  for (char key : keys) applyStepKey(s, {static_cast<unsigned char>(key)});
}

// p steps by 0.001, P by 0.01 and Ctrl-P by 0.1, each times changeFactor and changeSign. After *
// the factor is 10, so P adds 0.1; after - the same key takes 0.1 away, and Ctrl-P then takes 1:
// 0.003 - 1 = -0.997.
TEST(RunKeys, ParameterStepsWithDirectionAndFactor) {
  auto s = std::make_unique<LoopSystem>();
  press(*s, "ppp");
  EXPECT_NEAR(s->Kp, 0.003, 1e-12);
  press(*s, "*P");
  EXPECT_NEAR(s->Kp, 0.103, 1e-12);
  press(*s, "-P");
  EXPECT_NEAR(s->Kp, 0.003, 1e-12);
  press(*s, "\x10");  // Ctrl-P
  EXPECT_NEAR(s->Kp, -0.997, 1e-12);
}

TEST(RunKeys, EachLetterChangesItsParameter) {
  struct Case {
    char key;
    Real LoopSystem::* field;
    Real change;
  };
  const Case cases[] = {
      {'i', &LoopSystem::Ki, 0.001},   {'\t', &LoopSystem::Ki, 0.1},  {'D', &LoopSystem::Kd, 0.01},
      {'x', &LoopSystem::Kx, 0.001},   {'Y', &LoopSystem::Ky, 0.01},  {'\x1a', &LoopSystem::Kz, 0.1},
      {'v', &LoopSystem::Kv, 0.001},   {'B', &LoopSystem::KvTau, 0.01}, {'q', &LoopSystem::Kq, 0.001},
      {'\x01', &LoopSystem::KqPot, 0.1}, {'K', &LoopSystem::Kproces, 0.01}, {'j', &LoopSystem::Tau, 0.01},
      {'J', &LoopSystem::Tau, 0.1},    {'\n', &LoopSystem::Tau, 1},   {'S', &LoopSystem::Styrke, 0.1},
      {'\x13', &LoopSystem::Styrke, 1}, {'U', &LoopSystem::PulsTid, 1}, {'\x15', &LoopSystem::PulsTid, 10},
  };
  // Control keys arrive as low character codes: \t is Ctrl-I, \n is Ctrl-J and \x1a is Ctrl-Z.
  // Step sizes differ by field: J changes Tau by 0.1, but D changes Kd by 0.01.
  for (const Case& c : cases) {
    auto s = std::make_unique<LoopSystem>();
    Real before = (*s).*c.field;
    applyStepKey(*s, {static_cast<unsigned char>(c.key)});
    EXPECT_NEAR((*s).*c.field - before, c.change, 1e-12) << int(c.key);
  }
}

TEST(RunKeys, FactorStaysBetweenAHundredthAndAHundred) {
  auto s = std::make_unique<LoopSystem>();
  for (double expected : {0.1, 0.01, 0.01}) {
    press(*s, "/");
    EXPECT_NEAR(s->changeFactor, expected, 1e-15);
  }
  s->changeFactor = 1;
  for (double expected : {10.0, 100.0, 100.0, 100.0}) {
    press(*s, "*");
    EXPECT_DOUBLE_EQ(s->changeFactor, expected);
  }
}

TEST(RunKeys, SamplingTimeKeepsTheWindowsTimeSpan) {
  auto s = std::make_unique<LoopSystem>();
  s->samples = 50;
  EXPECT_EQ(applyStepKey(*s, {'t'}), KeyEffect::FullRedraw);
  EXPECT_DOUBLE_EQ(s->Tentered, 1.001);
  // samples is scaled by old T / new T and rounded: 50 / 1.001 = 49.95 gives 50. Below, 50 / 1.1 =
  // 45.45 gives 45, and 45 * 1.1 = 49.5 gives 50 again.
  EXPECT_EQ(s->samples, 50);
  s->Tentered = 1;
  press(*s, "\x14");  // Ctrl-T
  EXPECT_DOUBLE_EQ(s->Tentered, 1.1);
  EXPECT_EQ(s->samples, 45);
  press(*s, "-\x14");
  EXPECT_NEAR(s->Tentered, 1.0, 1e-12);
  EXPECT_EQ(s->samples, 50);
  // The minus from the last press still holds, so Ctrl-T would bring T down to 0.
  s->Tentered = 0.1;
  press(*s, "\x14");  // not above the step: nothing changes
  EXPECT_EQ(s->Tentered, 0.1);
  EXPECT_EQ(s->samples, 50);
}

TEST(RunKeys, SamplingTimeLimitsTheSamples) {
  auto s = std::make_unique<LoopSystem>();
  s->samples = 3;
  s->changeFactor = 100;
  press(*s, "T");  // T from 1 to 2: 1.5 samples round to 2
  EXPECT_EQ(s->samples, 2);
  s->samples = 600;
  // The factor is still 100, so T steps by 0.01 * 100 = 1; 600 * 2 / 1 = 1200 is cut to 640.
  s->Tentered = 2;
  press(*s, "-T");  // T from 2 to 1 doubles the samples
  EXPECT_EQ(s->samples, 640);
}

// Decimal steps do not add up exactly in binary: T that reached the step by keys counts as the step.
TEST(RunKeys, SamplingTimeStopsAtTheStep) {
  auto s = std::make_unique<LoopSystem>();
  press(*s, "-");
  for (int i = 0; i < 9; ++i) press(*s, "\x14");  // Ctrl-T: 1 down to 0.1
  EXPECT_NEAR(s->Tentered, 0.1, 1e-12);
  int samples = s->samples;
  press(*s, "\x14");
  EXPECT_NEAR(s->Tentered, 0.1, 1e-12);
  EXPECT_EQ(s->samples, samples);
}

TEST(RunKeys, SamplingTimeJustAboveTheStepKeepsAtMost640Samples) {
  auto s = std::make_unique<LoopSystem>();
  s->Tentered = 0.100000001;
  s->samples = 640;
  // T falls to about 0.000000001, and the scaled count, 640 * 0.100000001 / 0.000000001, is about
  // 6.4e10, more than a 32-bit int holds. The limit of 640 has to work for such values too.
  press(*s, "-\x14");
  EXPECT_EQ(s->samples, 640);
}

TEST(RunKeys, SamplesStepsAndBounds) {
  auto s = std::make_unique<LoopSystem>();
  s->samples = 5;
  press(*s, "-n");
  EXPECT_EQ(s->samples, 3);
  press(*s, "+N\x0e");  // N and Ctrl-N
  EXPECT_EQ(s->samples, 173);
  // Here the count stops at 639, while a change of T may give 640.
  s->samples = 600;
  press(*s, "\x0e");
  EXPECT_EQ(s->samples, 639);
}

TEST(RunKeys, DeadTimeStepsInSamplingTimes) {
  auto s = std::make_unique<LoopSystem>();
  s->Tentered = 0.5;
  s->changeFactor = 100;  // not used for the dead time
  press(*s, "fF\x06");
  // The steps are a tenth of, one and five sampling times. Two Ctrl-F downwards would then give
  // 3.05 - 5 = -1.95, which stops at 0.
  EXPECT_NEAR(s->DeadTid, 0.05 + 0.5 + 2.5, 1e-12);
  press(*s, "-\x06\x06");
  EXPECT_EQ(s->DeadTid, 0);
}

TEST(RunKeys, PulseTimeNeverBelowZero) {
  auto s = std::make_unique<LoopSystem>();
  press(*s, "-U");
  EXPECT_EQ(s->PulsTid, 0);
  press(*s, "U");
  EXPECT_EQ(s->PulsTid, 0);
}

TEST(RunKeys, WindowMovesWithinItsBounds) {
  auto s = std::make_unique<LoopSystem>();
  // An odd count shows the rounding: the plain arrow moves by half the window, 51 / 2 = 25, and
  // the Ctrl arrow by the whole 51.
  s->samples = 51;
  applyStepKey(*s, {'<'});
  EXPECT_EQ(s->firstSample, 0);
  applyStepKey(*s, {'>'});
  EXPECT_EQ(s->firstSample, 25);
  applyStepKey(*s, {'>', true});
  EXPECT_EQ(s->firstSample, 76);
  s->firstSample = 9990;
  applyStepKey(*s, {'>', true});
  EXPECT_EQ(s->firstSample, 10000);
}

TEST(RunKeys, ReferenceKeys) {
  auto s = std::make_unique<LoopSystem>();
  // ~ pressed again switches between the '~' and '-' references; coming from 'U' it gives '~'
  // first.
  for (auto [key, type] : {std::pair{'r', 'R'}, {'u', 'U'}, {'~', '~'}, {'~', '-'}, {'~', '~'}, {'s', 'S'}}) {
    EXPECT_EQ(applyStepKey(*s, {static_cast<unsigned char>(key)}), KeyEffect::FullRedraw);
    EXPECT_EQ(s->refType, type) << key;
  }
  press(*s, "R\x12");
  EXPECT_FALSE(s->refCont);
  EXPECT_FALSE(s->refJump);
}

TEST(RunKeys, Translation) {
  struct Case {
    unsigned char ch, scan;
    RunKey key;
  };
  // With a character of 0 the scan code decides. A typed h is turned into H, which leaves the
  // lower-case 'h' to F2.
  const Case cases[] = {
      {13, 0, {' '}},
      {'h', 0, {'H'}},
      {'p', 0, {'p'}},
      {200, 0, {200}},
      {0, pc::scan::F1, {'H'}},
      {0, pc::scan::F2, {'h'}},
      {0, pc::scan::F5, {'H'}},
      {0, pc::scan::Left, {'<'}},
      {0, pc::scan::Right, {'>'}},
      {0, pc::scan::CtrlLeft, {'<', true}},
      {0, pc::scan::CtrlRight, {'>', true}},
  };
  for (const Case& c : cases) EXPECT_EQ(translateKey(c.ch, c.scan), c.key) << int(c.ch) << " " << int(c.scan);
}

TEST(RunKeys, WhichKeysLeaveTheDrawingToTheCycle) {
  EXPECT_TRUE(simulatesAfter('p'));
  EXPECT_TRUE(simulatesAfter('0'));
  EXPECT_FALSE(simulatesAfter(' '));
  EXPECT_FALSE(simulatesAfter(ctrl('T')));
  EXPECT_TRUE(simulatesAfter(ctrl('N')));
  EXPECT_TRUE(drawsCurvesAfter('p'));
  EXPECT_FALSE(drawsCurvesAfter('H'));
  EXPECT_FALSE(drawsCurvesAfter('*'));
  EXPECT_TRUE(drawsCurvesAfter(' '));
}

TEST(CurveSelection, AddRemoveAllAndErrorFollowsActualOutput) {
  GraphSelection sel = initialSelection('0', 'I');
  EXPECT_EQ(sel, GraphSelection("000010101"));
  // x names no curve, so nothing changes. In this test only the removal of a single curve returns
  // true.
  EXPECT_FALSE(selectCurve(sel, 1, 'x'));
  EXPECT_EQ(sel, GraphSelection("000010101"));
  EXPECT_FALSE(selectCurve(sel, 1, 'o'));
  EXPECT_TRUE(sel.test(graphO) && sel.test(graphEO));
  EXPECT_TRUE(selectCurve(sel, -1, 'O'));
  EXPECT_FALSE(sel.test(graphO) || sel.test(graphEO));
  EXPECT_TRUE(selectCurve(sel, -1, 'r'));
  EXPECT_FALSE(sel.test(graphR));
  EXPECT_FALSE(selectCurve(sel, 1, 'a'));
  EXPECT_EQ(sel, GraphSelection("111110101"));
  selectCurve(sel, 1, 'o');
  EXPECT_FALSE(selectCurve(sel, -1, 'A'));
  EXPECT_EQ(sel, GraphSelection("000000001"));
}

TEST(CurveSelection, FirstPictureByProcessAndController) {
  EXPECT_EQ(initialSelection('R', 'R'), GraphSelection("000110000"));
  EXPECT_EQ(initialSelection('1', 'R'), GraphSelection("000100100"));
  EXPECT_EQ(initialSelection('1', 'E'), GraphSelection("000010101"));
}

TEST(Reset, SingleParametersAndTheirRedraws) {
  struct Case {
    unsigned char key;
    Real LoopSystem::* field;
    Real value;
  };
  const Case cases[] = {
      {'p', &LoopSystem::Kp, 0},      {ctrl('P'), &LoopSystem::Kp, 0},   {ctrl('D'), &LoopSystem::Kd, 0},
      {'K', &LoopSystem::Kproces, 0}, {'j', &LoopSystem::Tau, 1},        {'\t', &LoopSystem::Ki, 0},
      {'b', &LoopSystem::KvTau, 1},   {'Q', &LoopSystem::Kq, 1},         {'a', &LoopSystem::KqPot, 0},
      {'f', &LoopSystem::DeadTid, 0}, {ctrl('R'), &LoopSystem::Styrke, 1}, {'~', &LoopSystem::PulsTid, 1},
      {'*', &LoopSystem::changeFactor, 1},
  };
  for (const Case& c : cases) {
    // The field starts from 7, which is none of the expected values, so a reset that does nothing
    // is noticed.
    auto s = std::make_unique<LoopSystem>();
    (*s).*c.field = 7;
    EXPECT_EQ(resetParameter(*s, c.key), KeyEffect::NewCurves) << int(c.key);
    EXPECT_EQ((*s).*c.field, c.value) << int(c.key);
  }
  auto s = std::make_unique<LoopSystem>();
  s->PulsTid = 7;
  // Ctrl-U leaves PulsTid alone but still asks for new curves; '~' in the table above does reset
  // it.
  EXPECT_EQ(resetParameter(*s, ctrl('U')), KeyEffect::NewCurves);
  EXPECT_EQ(s->PulsTid, 7);
  s->samples = 70;
  s->firstSample = 30;
  s->Tentered = 0.2;
  EXPECT_EQ(resetParameter(*s, '>'), KeyEffect::FullRedraw);
  EXPECT_EQ(s->firstSample, 0);
  EXPECT_EQ(resetParameter(*s, 'N'), KeyEffect::FullRedraw);
  EXPECT_EQ(s->samples, 10);
  s->samples = 70;
  s->firstSample = 30;
  EXPECT_EQ(resetParameter(*s, ctrl('T')), KeyEffect::FullRedraw);
  EXPECT_EQ(s->Tentered, 1);
  // The default 10, not the 14 that keeping the time span would give (70 * 0.2 / 1).
  EXPECT_EQ(s->samples, 10);
  EXPECT_EQ(s->firstSample, 0);
}

TEST(RunKeys, BallRodLengthStaysAboveZero) {
  auto s = std::make_unique<LoopSystem>();
  s->processType = 'G';
  s->Kproces = 0.05;
  EXPECT_EQ(applyStepKey(*s, {'k'}), KeyEffect::NewCurves);
  EXPECT_NEAR(s->Kproces, 0.051, 1e-12);
  s->changeSign = -1;
  EXPECT_EQ(applyStepKey(*s, {'K'}), KeyEffect::NewCurves);
  // 0.041 - 0.1 would be below 0, and the reset below would give 0; type 'G' needs a length above
  // 0, so both are refused and the old value stays. Type '0' takes the same step to -0.059.
  EXPECT_EQ(applyStepKey(*s, {ctrl('K')}), KeyEffect::Refused);
  EXPECT_NEAR(s->Kproces, 0.041, 1e-12);
  EXPECT_EQ(resetParameter(*s, 'k'), KeyEffect::Refused);
  EXPECT_NEAR(s->Kproces, 0.041, 1e-12);
  s->processType = '0';
  EXPECT_EQ(applyStepKey(*s, {ctrl('K')}), KeyEffect::NewCurves);
  EXPECT_LT(s->Kproces, 0);
}

}  // namespace
}  // namespace loopsim
