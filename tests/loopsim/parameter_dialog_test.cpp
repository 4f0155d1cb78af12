/*
 * Scripted keystrokes go through chooseSystem, and the tests check which answer lands in which
 * LoopSystem field; a separate test reads back the text that showParameters draws. The typed
 * string is positional: process, controller and the answer J are single keys, and the answers
 * after them end with \r. One question more or fewer shifts the answers behind it, so checks on
 * late fields such as KqPot also guard the order of the questions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loopsim/menus.h"
#include "loopsim/parameter_dialog.h"
#include "pc/cp865.h"
#include "pc/graphics.h"
#include "pc/video.h"
#include "tests/measim/typed_keys.h"

namespace loopsim {
namespace {

class ParameterDialog : public measim::TypedKeysTest {
 protected:
  std::unique_ptr<LoopSystem> s = std::make_unique<LoopSystem>();
};

// Answers after the process's time constant: sampling time, dead time, samples, the ten
// controller constants and the two converter limits.
const std::string rest = "0.5\r0.1\r40\r1\r2\r3\r4\r5\r6\r7\r0\r0\r9\r-3\r0\r";

TEST_F(ParameterDialog, AnswerJAsksEveryParameterAndCorrectsSome) {
  typeKeys("0iJ1.5\r2\r3\r0.25\r" + rest);
  chooseSystem(*s);
  EXPECT_EQ(s->processType, '0');
  EXPECT_EQ(s->Styrke, 1.5);
  EXPECT_EQ(s->PulsTid, 2);
  EXPECT_EQ(s->Kproces, 3);
  EXPECT_EQ(s->Tau, 0.25);
  EXPECT_EQ(s->Tentered, 0.5);
  EXPECT_EQ(s->DeadTid, 0.1);
  EXPECT_EQ(s->samples, 40);
  EXPECT_EQ(s->Kp, 1);
  EXPECT_EQ(s->Kv, 7);
  EXPECT_EQ(s->KvTau, 1);  // 0 becomes 1
  EXPECT_EQ(s->Kq, 1);     // 0 becomes 1
  EXPECT_EQ(s->KqPot, 9);
  // The answer -3 counts by its size and gives the range -3 to 3; the answer 0 for the A/D side is
  // raised to 2.
  EXPECT_EQ(s->daMax, 3);
  EXPECT_EQ(s->daMin, -3);
  EXPECT_EQ(s->adMax, 2);  // below the smallest range
  EXPECT_EQ(s->adMin, -2);
  EXPECT_EQ(s->daType, '1');
  EXPECT_EQ(s->adType, '1');
}

TEST_F(ParameterDialog, IntegralProcessesHaveNoTimeConstant) {
  for (const char* process : {"1", "2", "3"}) {
    s = std::make_unique<LoopSystem>();
    typeKeys(std::string(process) + "ij1\r1\r1\r" + rest);
    // A question for Tau would swallow the 0.5 meant for Tentered and in the end move -3 into
    // KqPot. Unasked, Tau keeps its starting value 1.
    chooseSystem(*s);
    EXPECT_EQ(s->Tau, 1) << process;
    EXPECT_EQ(s->Tentered, 0.5) << process;
    EXPECT_EQ(s->KqPot, 9) << process;
  }
}

TEST_F(ParameterDialog, RefusedAnswersAreAskedAgain) {
  // Not a number, a sampling time of 0 or less, samples that are not whole, a rod length of 0.
  typeKeys("gij1\rx\r2\r0\r-1\r30\r1\r0\r-2\r0.5\r0.1\r2.5\rabc\r40\r1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r-3\r4\r");
  // x is refused for PulsTid, 0 and -1 for Kproces, 0 and -2 for Tentered, 2.5 and abc for
  // samples; the 1 after 30 goes to Tau.
  chooseSystem(*s);
  EXPECT_EQ(s->PulsTid, 2);
  EXPECT_EQ(s->Kproces, 30);
  EXPECT_EQ(s->Tau, 1);
  EXPECT_EQ(s->Tentered, 0.5);
  EXPECT_EQ(s->samples, 40);
  EXPECT_EQ(s->KvTau, 8);
  EXPECT_EQ(s->KqPot, 10);
  EXPECT_EQ(s->adMax, 4);
}

TEST(ParameterDisplay, ConvertersAndReferenceSwitches) {
  ASSERT_EQ(pc::initGraphics(pc::VideoMode::Vga640x480), pc::GraphResult::Ok);
  auto s = std::make_unique<LoopSystem>();
  s->daType = 'A';
  s->daConverter.init(10, 0, 8);
  s->adType = 'E';
  s->refJump = false;
  s->refCont = false;
  s->Kp = 1.0 / 3;
  s->DeadTid = 0.25;
  showParameters(*s);
  std::vector<pc::DrawnText> texts = pc::video().drawnTexts;
  ASSERT_EQ(texts.size(), 21u);
  auto shown = [&](std::size_t line, int colour, const std::string& text) {
    EXPECT_EQ(texts[line].x, 150) << text;
    EXPECT_EQ(texts[line].y, 224 + 11 * static_cast<int>(line)) << text;
    EXPECT_EQ(texts[line].colour, colour) << text;
    EXPECT_EQ(texts[line].text, pc::toCp865(text));
  };
  const int heading = s->colours.panelText, value = s->colours.R;
  shown(0, heading, "Controler parametre: D/A: 8 Bit  (0 til 10)");
  shown(1, value, "Kp        0.333333   ");
  shown(10, value, "Kq potens 0   ");
  shown(12, heading, "Proces parametre: +ekstern");
  shown(16, value, "Dödtid    0.25  ");
  shown(18, heading, "Reference parametre:  Deltrin      ");
  shown(20, value, "PulsTid   1  ");
  pc::closeGraphics();
}

}  // namespace
}  // namespace loopsim
