/*
 * Runs the intro show without pauses and compares what it draws with expected pictures. A
 * recording presenter copies the screen at key polls, which gives a numbered list of frames. The
 * tests reduce a frame to 40 x 25 text cells or measure its pixels by colour. The same presenter
 * can push a key at a chosen moment, which shows where the scroll stops. Presenter, key buffer and
 * screen are shared program state, so the fixture sets them up and clears them around each test.
 */
#include "meter/dmmintro_show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "meter/dmmintro_texts.h"
#include "pc/keyboard.h"
#include "pc/presenter.h"
#include "pc/program.h"
#include "pc/video.h"
#include "tests/pc/graphics_fixture.h"

namespace meter {
namespace {

constexpr Pacing instant{0};
constexpr int columns = 40;
constexpr int rows = 25;

// Keeps the screen as it stands at every key poll that follows a change, that is at every pause
// of the show; pushes a key once `keyWhen` holds.
class PollRecorder final : public pc::Presenter {
 public:
  std::vector<pc::VideoAdapter> frames;
  std::function<bool()> keyWhen;

  void show(const pc::VideoAdapter&) override {}
  void gather(pc::InputWait wait, int) override {
    // A Pass wait is no key poll, so it records nothing and cannot trigger the key.
    if (wait == pc::InputWait::Pass) return;
    const pc::VideoAdapter& v = pc::video();
    // The adapter's change counter tells whether anything was drawn since the last kept frame.
    // Repeated polls within one pause therefore give one frame, which the frame counts in the
    // tests depend on.
    if (frames.empty() || frames.back().changes != v.changes) frames.push_back(v);
    if (keyWhen && keyWhen()) {
      pc::pushKey(pc::charKey('x'));
      // Dropping the condition makes it fire once. Otherwise each later poll would push another
      // key and the buffer would not be empty after the scroll.
      keyWhen = nullptr;
    }
  }
  void beep(int, int) override {}
  void bell() override {}
  void close() override {}
};

class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::clearKeyBuffer();
    auto presenter = std::make_unique<PollRecorder>();
    // The raw pointer is taken before the move because pc owns the presenter afterwards. It may be
    // used until TearDown replaces the presenter.
    recorder = presenter.get();
    pc::setPresenter(std::move(presenter));
  }
  void TearDown() override {
    pc::setPresenter(nullptr);
    pc::clearKeyBuffer();
    pc::closeGraphics();
  }
  PollRecorder* recorder = nullptr;
};

constexpr int black = 0, blue = 1;
constexpr int greenRedBrown = 0, cyanMagentaWhite = 1;

void expectColours(const pc::VideoAdapter& v, int background, int palette) {
  EXPECT_EQ(v.cgaBackground, background);
  EXPECT_EQ(v.cgaPalette, palette);
}

// The 40 x 25 text cells of a screen: '#' where a cell has any pixel set, '.' where it is empty.
using CellPicture = std::array<std::string, rows>;

// Expects a 320 x 200 graphics screen, where a cell is 8 x 8 pixels. Row index 1 and column index
// 2, for example, cover y 8 to 15 and x 16 to 23. Colour is ignored here, so the tests check it
// separately.
CellPicture cellsOf(const pc::VideoAdapter& v) {
  CellPicture picture;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      bool set = false;
      for (int y = row * 8; y < row * 8 + 8; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x) set = set || v.pixels[y * v.width + x] != 0;
      picture[row] += set ? '#' : '.';
    }
  }
  return picture;
}

struct Placed {
  int row;
  int column;
  std::string_view text;
};

// Placed counts rows and columns from 1, the picture from 0: a text at {21, 21} starts at
// picture[20][20]. Nothing is clipped, so a text must end by column 40. Blanks leave their cells
// as they are, and overlapping texts merge.
CellPicture cellsWith(const std::vector<Placed>& texts) {
  CellPicture picture;
  picture.fill(std::string(columns, '.'));
  for (const Placed& p : texts)
    for (std::size_t i = 0; i < p.text.size(); ++i)
      if (p.text[i] != ' ') picture[p.row - 1][p.column - 1 + i] = '#';
  return picture;
}

// Compares row by row so that a failure names the screen row, counted from 1 as in Placed.
void expectCells(const CellPicture& actual, const CellPicture& wanted, const std::string& what) {
  for (int row = 0; row < rows; ++row) EXPECT_EQ(actual[row], wanted[row]) << what << ", row " << row + 1;
}

// The name at (row(i), column(i)) for i from `from` to `to`.
std::vector<Placed> names(std::string_view name, int from, int to, const std::function<Placed(int)>& at) {
  std::vector<Placed> placed;
  // Always counts upwards, whichever bound is larger. The order does not matter, since cellsWith
  // only sets cells.
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
    Placed p = at(i);
    // The position function leaves the text empty, and it is filled in here.
    p.text = name;
    placed.push_back(p);
  }
  return placed;
}

TEST_F(ShowTest, NameMovesThroughItsStepsOnBlue) {
  moveCompanyName(instant);
  expectCells(cellsOf(pc::video()), cellsWith({}), "wiped at the end");
  const std::vector<pc::VideoAdapter>& frames = recorder->frames;
  // Must be an ASSERT, because the moments below index the frames up to 146.
  ASSERT_EQ(frames.size(), 147u);

  expectColours(frames.front(), blue, cyanMagentaWhite);
  // The pixel helpers take no screen argument, so the saved frame is put back as the current
  // screen before counting.
  pc::video() = frames.front();
  EXPECT_GT(pc::testing::countOf(3), 0);
  EXPECT_EQ(pc::testing::countOf(0) + pc::testing::countOf(3), 320 * 200) << "text in colour 3 only";

  const auto diagonalDown = [](int i) { return Placed{i, i, {}}; };
  struct Moment {
    std::size_t frame;
    std::vector<Placed> shown;
    const char* what;
  };
  // Frame indexes count from 0. Frame 20 is the 21st and shows the name at (1, 1) to (21, 21)
  // together; frame 21 shows a single name again, and frame 146 is the last of the 147. A pause
  // added to or taken from the show shifts every later index.
  const std::vector<Moment> moments{
      {20, names(companyName, 1, 21, diagonalDown), "staircase complete"},
      {21, {{21, 21, companyName}}, "wiped, then the staircase back up starts at the bottom"},
      {42, {{1, 1, companyName}}, "wiped, then the name along row 1"},
      {51, {{1, 10, companyName}}, "the erasers leave only the newest name"},
      {72, names(wideCompanyName, 1, 21, [](int i) { return Placed{i, 10, {}}; }), "column of wide names"},
      {93, names(companyName, 1, 21, [](int i) { return Placed{i, 10, {}}; }), "column of names"},
      {104, {{1, 20, companyName}}, "name moved on to column 20"},
      {125, names(companyName, 1, 21, [](int i) { return Placed{22 - i, i, {}}; }), "top right to bottom left"},
      {146, names(companyName, 1, 21, [](int i) { return Placed{i, 22 - i, {}}; }), "bottom left to top right"},
  };
  for (const Moment& m : moments) expectCells(cellsOf(frames[m.frame]), cellsWith(m.shown), m.what);
}

TEST_F(ShowTest, LogoGrowsOnBlackInRed) {
  growLogo(instant);
  const std::vector<pc::VideoAdapter>& frames = recorder->frames;
  ASSERT_EQ(frames.size(), 6u);
  struct Extent {
    int top, bottom, left, right;
  };
  // One extent for each growth step, in pixels with both edges included. The order is top, bottom,
  // left, right, while pc::testing::Extent takes left, top, right, bottom, so the comparison below
  // reorders them.
  constexpr std::array<Extent, 6> extents{{
      {121, 128, 154, 203},
      {112, 126, 126, 218},
      {103, 124, 94, 211},
      {94, 122, 64, 220},
      {85, 120, 34, 229},
      {76, 118, 4, 238},
  }};
  for (std::size_t k = 0; k < frames.size(); ++k) {
    pc::video() = frames[k];
    EXPECT_EQ(pc::testing::extentOf(2), (pc::testing::Extent{extents[k].left, extents[k].top, extents[k].right,
                                                             extents[k].bottom}))
        << "frame " << k + 1;
    // Colours 2 and 0 together must fill the whole screen, which rules out stray pixels in the
    // other colours.
    EXPECT_EQ(pc::testing::countOf(2) + pc::testing::countOf(0), 320 * 200) << "frame " << k + 1;
    expectColours(frames[k], black, greenRedBrown);
  }
}

// Lines 1 to 10 as the scroll's first screen shows them.
CellPicture firstScreen() {
  constexpr std::array<int, 10> rowOf{1, 3, 7, 9, 11, 13, 15, 17, 20, 22};
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < rowOf.size(); ++i) placed.push_back({rowOf[i], 1, makerText[i]});
  return cellsWith(placed);
}

TEST_F(ShowTest, ScrollWithoutKeyRunsToTheLastLine) {
  growLogo(instant);
  // Drops the logo's own frames so that the count below covers the scroll alone.
  recorder->frames.clear();
  EXPECT_FALSE(scrollMakerText(instant));
  const std::vector<pc::VideoAdapter>& frames = recorder->frames;
  ASSERT_EQ(frames.size(), 32u);
  expectCells(cellsOf(frames.front()), firstScreen(), "first screen");
  expectColours(frames.front(), blue, cyanMagentaWhite);

  // Every later line is followed by one empty line, the last one by three.
  std::vector<Placed> lastScreen;
  // Walks back from the last line: k = 0 puts makerText[40] on row 21, and k = 10 puts
  // makerText[30] on row 1.
  for (int k = 0; k <= 10; ++k) lastScreen.push_back({21 - 2 * k, 1, makerText[40 - k]});
  expectCells(cellsOf(frames.back()), cellsWith(lastScreen), "last screen");
}

TEST_F(ShowTest, KeyEndsTheScrollAtOnce) {
  struct Case {
    const char* when;
    std::size_t lastLineShown;  // index into makerText
    bool typedBeforehand;
  };
  const Case cases[] = {
      {"typed during the moving name", 9, true},
      {"after line 25", 24, false},
      {"during the last pause", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    pc::clearKeyBuffer();
    if (c.typedBeforehand) {
      // Holds at the first key poll of the moving name. The key must then survive both
      // moveCompanyName and growLogo unread.
      recorder->keyWhen = [] { return true; };
      moveCompanyName(instant);
      growLogo(instant);
      EXPECT_TRUE(pc::keyPressed()) << "the key waits for the scroll";
    } else {
      const std::string_view line = makerText[c.lastLineShown];
      // Fires at the first recorded poll after the wanted line was drawn. The line is captured by
      // value because the lambda is kept in the recorder beyond this block.
      recorder->keyWhen = [line] {
        const std::vector<pc::DrawnText>& texts = pc::video().drawnTexts;
        return std::any_of(texts.begin(), texts.end(), [&](const pc::DrawnText& t) { return t.text == line; });
      };
    }
    EXPECT_TRUE(scrollMakerText(instant));
    EXPECT_TRUE(pc::keyBufferEmpty()) << "the key is taken";
    const std::vector<pc::DrawnText>& texts = pc::video().drawnTexts;
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, makerText[c.lastLineShown]);
    if (c.lastLineShown == 9) expectCells(cellsOf(pc::video()), firstScreen(), "first screen only");
  }
}

TEST_F(ShowTest, ClosingScreenHasDottedFrameAndTitlesInBrownOnBlue) {
  drawClosingScreen();
  // Dots are 4 x 4 pixels, one every 5 pixels. The 56th dot of the top row starts at x = 5 + 55 *
  // 5 = 280 and ends at 283; the lowest row starts at y = 3 + 24 * 5 = 123 and ends at 126.
  EXPECT_EQ(pc::testing::extentOf(2), (pc::testing::Extent{5, 3, 283, 126}));
  EXPECT_EQ(pc::testing::rowPicture(3, 0, 20, 2), ".....####.####.####.#");
  EXPECT_EQ(pc::testing::rowPicture(123, 275, 290, 2), "####.####.......");
  EXPECT_EQ(pc::testing::columnPicture(5, 0, 20, 2), "...####.####.####.###");
  EXPECT_EQ(pc::testing::columnPicture(283, 110, 130, 2), "##.####.####.####....");
  // 56 dots along the top and the bottom, 24 down each side, the last of which are the bottom's corners.
  EXPECT_EQ(pc::testing::countOf(2), (56 * 2 + 24 * 2 - 2) * 16);

  const pc::VideoAdapter& v = pc::video();
  expectColours(v, blue, greenRedBrown);
  EXPECT_EQ(pc::testing::countOf(1), 0);
  const CellPicture cells = cellsOf(v);
  const CellPicture titles = cellsWith({{5, 7, companyName},
                                        {9, 11, communicationTitle},
                                        {13, 19, demonstrationTitle},
                                        {21, 9, pleaseWait},
                                        {23, 2, loadingMenu}});
  // Inside the frame's sides for the rows it reaches, whole rows below it.
  for (int row : {5, 9, 13}) EXPECT_EQ(cells[row - 1].substr(2, 33), titles[row - 1].substr(2, 33)) << "row " << row;
  for (int row : {21, 23}) EXPECT_EQ(cells[row - 1], titles[row - 1]) << "row " << row;
}

}  // namespace
}  // namespace meter
