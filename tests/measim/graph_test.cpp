/*
 * Runs a measuring pass with the dialog's default parameters, draws its graph and checks the
 * screen it leaves and how keys change it. The fixture has the graph drawn before each test
 * begins. Keys come from a typing presenter that throws KeysUsedUp when the key loop waits with
 * nothing left to type, which is how a test gets out of a loop that no key has closed.
 */
#include "measim/graph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphwin/graph_window.h"
#include "graphwin/pixels.h"
#include "pass_fixture.h"
#include "pc/cp865.h"
#include "pc/graphics.h"
#include "pc/settings.h"
#include "typed_keys.h"

namespace measim {
namespace {

constexpr int green = 2, cyan = 3, yellow = 14;

class Graph : public TypedKeysTest {
 protected:
  void SetUp() override {
    TypedKeysTest::SetUp();
    // The variable goes before the settings are read, so that a value in the caller's environment
    // cannot decide how the tests draw.
    unsetenv("LABKIT_GRAPHICS");
    pc::readProgramSettings();
    graphwin::initWindow(graphwin::unitWindow());
    p = defaultsAfterDialog();
    pass = std::make_unique<MeasuringPass>();
    runPass(p, *pass);
    drawGraph(p, *pass);
  }
  void TearDown() override {
    pc::closeGraphics();
    TypedKeysTest::TearDown();
  }

  // On level 16 between samples 2 and 3, where all but the max level curve run together.
  static int sharedPixel() {
    const graphwin::GraphWindow& w = graphwin::unitWindow();
    // The pixels lie row after row, 640 to a row, hence row * 640 + column in the return.
    int column = static_cast<int>(graphwin::toPixel(2.5 * w.xScale) + w.x0);
    int row = static_cast<int>(graphwin::toPixel(16 * w.yScale) + w.y0);
    return pc::video().pixels[static_cast<std::size_t>(row) * 640 + column];
  }

  static bool drawn(int x, int y, int colour, const std::string& utf8) {
    for (const pc::DrawnText& t : pc::video().drawnTexts)
      if (t.x == x && t.y == y && t.colour == colour && t.text == pc::toCp865(utf8)) return true;
    return false;
  }

  Parameters p;
  std::unique_ptr<MeasuringPass> pass;
};

TEST_F(Graph, ScalesToTheRunAndShowsBothBoxes) {
  const graphwin::GraphWindow& w = graphwin::unitWindow();
  EXPECT_EQ(w.xMax, 15);
  // 37.2 leaves room above the staircase, whose top step of 32 lies over the range's 31.
  EXPECT_DOUBLE_EQ(w.yMax, 1.2 * 31);
  EXPECT_TRUE(drawn(200, 1, 15, "Hastighedsmåling med optiske skiver"));
  EXPECT_TRUE(drawn(55, 42, cyan, "Målt niveau type2:  fast tid  / variabel sted, integration"));
  EXPECT_TRUE(drawn(255, 311, 15, "   Proceskonstant : 3.200000"));
  EXPECT_TRUE(drawn(255, 333, 15, "   Oplösning      : 32"));
  EXPECT_TRUE(drawn(255, 371, cyan, "   Måleenhed      : 0.310000"));
  EXPECT_TRUE(drawn(255, 432, yellow, "   Tidsoplösning  : 0.000200"));
  EXPECT_EQ(pc::getPixel(51, 16), 0) << "the legend box is solid black";
  EXPECT_EQ(sharedPixel(), cyan) << "type 2 is drawn last";
}

TEST_F(Graph, DigitKeysBringTheirCurveToTheFront) {
  struct Case {
    char key;
    // The order matters: type 2 is in front after drawing, so '1' comes first and '2' last, and
    // each key has to change the colour.
    int colour;
  } cases[] = {{'1', yellow}, {'0', green}, {'2', cyan}};
  for (const Case& c : cases) {
    typeKeys(std::string(1, c.key));
    EXPECT_THROW(followGraphKeys(*pass), KeysUsedUp);
    EXPECT_EQ(sharedPixel(), c.colour) << c.key;
  }
}

TEST_F(Graph, OnlyTheLastWaitingKeyActs) {
  // Enter alone would close the graph; both keys are in the buffer before the loop looks, and only
  // the '1' takes effect.
  typeKeys("\r1");
  EXPECT_THROW(followGraphKeys(*pass), KeysUsedUp);
  EXPECT_EQ(pc::video().mode, pc::VideoMode::Vga640x480);
  EXPECT_EQ(sharedPixel(), yellow);
}

TEST_F(Graph, ExtendedKeyIsNoDigit) {
  pc::pushKey(pc::extendedKey(48));  // Alt-B, whose scan code is the character '0'
  // No keys to type, but the presenter must be there to end the wait by throwing.
  typeKeys("");
  EXPECT_THROW(followGraphKeys(*pass), KeysUsedUp);
  EXPECT_EQ(sharedPixel(), cyan);
}

TEST_F(Graph, ClosingKeysLeaveGraphics) {
  struct Case {
    std::string keys;
    GraphEnd end;
  } cases[] = {{"\r", GraphEnd::NextPass}, {"\x1b", GraphEnd::EndProgram}, {"\x03", GraphEnd::EndProgram}};
  for (const Case& c : cases) {
    // The key of the case before has left graphics mode, so the graph is drawn again.
    drawGraph(p, *pass);
    typeKeys(c.keys);
    EXPECT_EQ(followGraphKeys(*pass), c.end);
    EXPECT_EQ(pc::video().mode, pc::VideoMode::Text80x25);
  }
}

}  // namespace
}  // namespace measim
