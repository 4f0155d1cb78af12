/*
 * Follows pixel pictures from the screen to the terminal: choosing a protocol from the terminal's
 * answers or its environment, scaling the screen, placing it in whole bands of character rows, and
 * encoding it as sixels or kitty pictures. The encoded bytes are fed to a PictureTerminal, whose
 * canvas is compared pixel by pixel with what was drawn. Tests that draw share the one screen
 * behind pc::video(), so they call initGraphics first and closeGraphics at the end.
 */
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "pc/graphics.h"
#include "pc/terminal/graphics_detection.h"
#include "pc/terminal/picture_scale.h"
#include "pc/terminal/pixel_picture.h"
#include "pc/terminal/pixel_screen.h"
#include "pc/terminal/terminal_presenter.h"
#include "tests/pc/graphics_fixture.h"
#include "tests/pc/terminal_pictures.h"

namespace {

using pc::PixelProtocol;

// The reply ending in "c" closes the answer; until it is there, complete stays false and all bytes
// are handed back. Sixel support is a 4 among the attributes after the first number, so "?62;4c"
// has it and "?4c" has not. Keys typed meanwhile come back in otherBytes in their order, so they
// are not lost.
TEST(GraphicsDetection, AnswersOfTheTerminal) {
  struct Case {
    const char* name;
    std::string_view bytes;
    bool complete;
    std::optional<PixelProtocol> protocol;
    std::string otherBytes;
  };
  const Case cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, PixelProtocol::Kitty, ""},
      {"kitty refusing", "\x1b_Gi=31;ENOENT:x\x1b\\\x1b[?62;22c", true, std::nullopt, ""},
      {"vt340", "\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;22c", true, PixelProtocol::Sixel, ""},
      {"no sixels", "\x1b[?62;1;6;22c", true, std::nullopt, ""},
      {"device class 4 alone", "\x1b[?4c", true, std::nullopt, ""},
      {"keys typed around", "a\x1b[?62;4c\x1b[A", true, PixelProtocol::Sixel, "a\x1b[A"},
      {"no answer yet", "q\x1b[?62;4", false, std::nullopt, "q\x1b[?62;4"},
      {"a lone Esc before the answer", "\x1b\x1b[?62;4c", true, PixelProtocol::Sixel, "\x1b"},
      {"sixel limit", "\x1b[?2;0;1000;1000S\x1b[?63;4c", true, PixelProtocol::Sixel, ""},
      {"graphics attributes of another item", "\x1b[?1;3;0S\x1b[?63;4c", true, PixelProtocol::Sixel, ""},
  };
  for (const Case& c : cases) {
    const pc::GraphicsAnswer a = pc::readGraphicsAnswer(c.bytes);
    EXPECT_EQ(a.complete, c.complete) << c.name;
    EXPECT_EQ(a.protocol, c.protocol) << c.name;
    EXPECT_EQ(a.otherBytes, c.otherBytes) << c.name;
  }
  // The cell report names the height first: 6;20;10 is a cell 10 wide and 20 high. The limit below
  // has the width first.
  const pc::GraphicsAnswer sized = pc::readGraphicsAnswer("\x1b[6;20;10t\x1b[?62c");
  ASSERT_TRUE(sized.cell);
  EXPECT_EQ(sized.cell->width, 10);
  EXPECT_EQ(sized.cell->height, 20);
  const pc::GraphicsAnswer limited = pc::readGraphicsAnswer("\x1b[?2;0;2048;1536S\x1b[?63;4c");
  ASSERT_TRUE(limited.limit);
  EXPECT_EQ(limited.limit->width, 2048);
  EXPECT_EQ(limited.limit->height, 1536);
  // A terminal that cannot tell (status 3) leaves the limit to the default.
  EXPECT_FALSE(pc::readGraphicsAnswer("\x1b[?2;3;0S\x1b[?63;4c").limit);
}

// Three outcomes are told apart: chosen with a protocol, chosen without one (no pixels, and no
// need to ask), and not chosen, where the terminal has to be asked. Inside tmux the second holds
// even though KITTY_WINDOW_ID is set, and empty variables count as absent.
TEST(GraphicsDetection, TerminalsKnownByTheirEnvironment) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> environment;
    bool chosen;
    std::optional<PixelProtocol> protocol;
  };
  const Case cases[] = {
      {{{"KITTY_WINDOW_ID", "1"}, {"TERM", "xterm-kitty"}}, true, PixelProtocol::Kitty},
      {{{"TERM_PROGRAM", "WezTerm"}}, true, PixelProtocol::Iterm},
      {{{"TERM_PROGRAM", "iTerm.app"}}, true, PixelProtocol::Iterm},
      {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"KITTY_WINDOW_ID", "1"}}, true, std::nullopt},
      {{{"TERM", "xterm-256color"}}, false, std::nullopt},  // xterm, foot and the like are asked
      {{{"TMUX", ""}, {"KITTY_WINDOW_ID", ""}}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const pc::GraphicsChoice choice = pc::graphicsFromEnvironment([&](const char* name) -> const char* {
      for (const auto& [variable, value] : c.environment) {
        if (std::string_view(variable) == name) return value;
      }
      return nullptr;
    });
    // The first variable's value labels a failure, so each case needs at least one variable.
    EXPECT_EQ(choice.chosen, c.chosen) << c.environment.front().second;
    EXPECT_EQ(choice.protocol, c.protocol) << c.environment.front().second;
  }
  EXPECT_EQ(pc::graphicsSetting("sixel").protocol, PixelProtocol::Sixel);
  EXPECT_TRUE(pc::graphicsSetting("symbols").chosen);
  // An unknown word decides nothing, whereas "symbols" above is a decision against pixels.
  EXPECT_FALSE(pc::graphicsSetting("pixels").chosen);
}

constexpr int cellWidth = 10;
constexpr int cellHeight = 20;

// A terminal of 80x25 cells of 10x20 pixels on a pseudo-terminal, showing a 640x350 screen.
struct PixelTerminal : ::testing::TestWithParam<const char*> {
  // The test reads and plays the terminal at the master end; the presenter is given the slave end.
  int master = -1;
  int slave = -1;
  // Keeps its canvas from one showAndRead to the next, so a second output holding only changes is
  // judged on top of the first picture.
  labkit_test::PictureTerminal terminal{80, 25, cellWidth, cellHeight};

  void SetUp() override {
    // The order is rows, columns, then width and height in pixels: 25, 80, 800, 500. Dividing
    // gives the cell of 10x20.
    winsize size{25, 80, 80 * cellWidth, 25 * cellHeight};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    ASSERT_EQ(pc::initGraphics(pc::VideoMode::Ega640x350), pc::GraphResult::Ok);
  }
  void TearDown() override {
    pc::closeGraphics();
    ::close(master);
    ::close(slave);
  }
  // What the presenter writes while it shows the screen, read meanwhile: a picture does not fit in
  // the pseudo-terminal's buffer.
  std::string showAndRead(pc::Presenter& p) {
    std::string out;
    std::atomic<bool> shown{false};
    std::thread reader([&] {
      pollfd poll{master, POLLIN, 0};
      char bytes[65536];
      for (;;) {
        // Silence alone does not end the reading, since the presenter may be between two writes;
        // it ends when 50 ms pass without bytes and shown is set.
        if (::poll(&poll, 1, 50) > 0) {
          const ssize_t n = ::read(master, bytes, sizeof bytes);
          if (n <= 0) break;
          out.append(bytes, static_cast<std::size_t>(n));
        } else if (shown) {
          break;
        }
      }
    });
    p.show(pc::video());
    shown = true;
    // Until the join only the reader touches out, which is why it needs no lock; it must not be
    // used before this line.
    reader.join();
    terminal.feed(out);
    return out;
  }
  // Pixels of the canvas that differ from the screen, seen at 4:3 over 80x24 cells: 640x480 in the
  // middle of 800x480. Sixels give colours in percent; kitty pictures are exact.
  int differences() {
    // A whole percent is 2.55 steps of 255, so a sixel colour comes back slightly off: 85 is sent
    // as 33 percent, which is 84.
    const int tolerance = std::string_view(GetParam()) == "sixel" ? 2 : 0;
    const pc::VideoAdapter& v = pc::video();
    const labkit_test::Canvas& c = terminal.canvas();
    const std::vector<std::uint8_t> scaled = pc::scaledScreen(v, 640, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const pc::Rgb want = pc::shownColour(v, scaled[static_cast<std::size_t>(y) * 640 + x]);
        // The canvas is 800 wide, so the picture's left margin is (800 - 640) / 2 = 80.
        const std::size_t at = static_cast<std::size_t>(y) * c.width + 80 + x;
        const pc::Rgb got = c.pixels[at];
        const bool close = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                           std::abs(got.b - want.b) <= tolerance;
        // A pixel never painted is wrong even if the canvas happens to hold the right colour
        // there.
        wrong += !c.painted[at] || !close;
      }
    }
    return wrong;
  }
};

TEST_P(PixelTerminal, ShowsTheScreensPixelsAndThenOnlyTheBandsThatChanged) {
  // Set before the presenter is made: nothing at the master end would answer a question about
  // graphics.
  pc::testing::ScopedEnv graphics("LABKIT_TERMINAL_GRAPHICS", GetParam());
  std::string whyNot;
  auto p = pc::makeTerminalPresenterOn(slave, whyNot);
  ASSERT_TRUE(p) << whyNot;
  pc::setFillStyle(pc::FillPattern::Solid, 15);
  pc::bar(75, 100, 574, 299);
  pc::setColor(4);
  // A sawtooth between rows 175 and 224: x = 75 gives row 200, x = 99 gives 224, and x = 100 jumps
  // back to 175.
  for (int x = 75; x < 575; ++x) pc::putPixel(x, 200 + (x % 50) - 25, 4);
  pc::setColor(14);
  pc::outTextXY(239, 22, "PC-IOKASSE");
  const std::string first = showAndRead(*p);
  EXPECT_EQ(differences(), 0);
  // 640x480 pixels of a few colours, 1.2 MB as raw RGBA in base64.
  EXPECT_LT(first.size(), 64 * 1024u);

  pc::setColor(1);
  // Row 150 lies in the white bar but above the sawtooth, so these 11 pixels really change colour.
  pc::line(300, 150, 310, 150);  // a short stroke of a trace
  const std::string second = showAndRead(*p);
  EXPECT_EQ(differences(), 0);
  // Repainting the whole screen would still pass the pixel comparison; only the size shows that
  // unchanged bands were left out.
  EXPECT_LT(second.size() * 10, first.size()) << second.size() << " of " << first.size();
  p->close();
}

// Each name serves both as the value of LABKIT_TERMINAL_GRAPHICS and as the choice of tolerance in
// differences.
INSTANTIATE_TEST_SUITE_P(Protocols, PixelTerminal, ::testing::Values("sixel", "kitty"));

TEST(PixelTerminalTooSmall, AsksOnceToBeMadeLarger) {
  int master = -1;
  int slave = -1;
  // 60x20 cells, still of 10x20 pixels, so the number of cells is what falls short.
  winsize small{20, 60, 600, 400};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &small), 0);
  ASSERT_EQ(pc::initGraphics(pc::VideoMode::Ega640x350), pc::GraphResult::Ok);
  pc::testing::ScopedEnv graphics("LABKIT_TERMINAL_GRAPHICS", "sixel");
  std::string whyNot;
  auto p = pc::makeTerminalPresenterOn(slave, whyNot);
  ASSERT_TRUE(p) << whyNot;
  // Reads after show has returned, without a thread: the message is short enough to wait in the
  // pseudo-terminal's buffer, which a picture is not.
  auto written = [&] {
    std::string out;
    pollfd poll{master, POLLIN, 0};
    char bytes[4096];
    while (::poll(&poll, 1, 50) > 0) {
      ssize_t n = ::read(master, bytes, sizeof bytes);
      if (n <= 0) break;
      out.append(bytes, static_cast<std::size_t>(n));
    }
    return out;
  };
  p->show(pc::video());
  EXPECT_NE(written().find("Make the terminal at least 80x25"), std::string::npos);
  // The screen changes before the second show, so the silence that follows is not merely due to
  // there being nothing new.
  pc::putPixel(1, 1, 4);
  p->show(pc::video());
  EXPECT_EQ(written(), "");
  p->close();
  pc::closeGraphics();
  ::close(master);
  ::close(slave);
}

// Noise packs to more than one piece of payload; each piece must decode on its own, and the
// picture of them all must be the block.
TEST(KittyPictures, APictureThatPacksBadlyArrivesWholeInPieces) {
  pc::PixelBlock block{6, 2, 10, 20, {}};
  // The seed is fixed and the standard defines the generator's output, so the noise is the same on
  // every run and platform.
  std::mt19937 random(19);
  // 6 cells of 10 by 2 cells of 20 make 60x40 pixels. Three bytes each are 7200 bytes, or 9600 in
  // base64, while a kitty piece carries at most 4096.
  for (int i = 0; i < 60 * 40; ++i) {
    const auto r = static_cast<std::uint32_t>(random());
    auto byte = [r](int shift) { return static_cast<std::uint8_t>(r >> shift); };
    block.pixels.push_back({byte(0), byte(8), byte(16)});
  }
  const std::string out = pc::encodePixels(PixelProtocol::Kitty, block);
  // A piece has one Esc to open it and one to close it, so a picture sent whole would show far
  // fewer.
  EXPECT_GT(std::count(out.begin(), out.end(), '\x1b'), 4) << "in several pieces";
  labkit_test::PictureTerminal terminal(6, 2, 10, 20);
  terminal.feed(out);
  // The pieces must count as one picture, not as one each.
  EXPECT_EQ(terminal.pictures(), 1);
  EXPECT_EQ(terminal.canvas().pixels, block.pixels);
}

// One-pixel lines in colour 4 on colour 1: rows 3, 10, 17, ... and columns 4, 13, 22, ...; or a
// diagonal, joined from row to row.
std::vector<std::uint8_t> lineScreen(int width, int height, bool diagonal) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 1);
  for (int y = 0; y < height; ++y) {
    // Each row's piece runs up to where the next row's begins. At 640x480, row 2 covers columns 2
    // and 3 and row 3 starts at 4. Where the slope gives no step, from + 1 still leaves one pixel.
    // The division needs a height of at least 2.
    const int from = y * (width - 1) / (height - 1);
    const int to = std::max(from + 1, (y + 1) * (width - 1) / (height - 1));
    for (int x = 0; x < width; ++x) {
      const bool line = diagonal ? x >= from && x < to : y % 7 == 3 || x % 9 == 4;
      if (line) pixels[static_cast<std::size_t>(y) * width + x] = 4;
    }
  }
  return pixels;
}

TEST(PictureScale, EveryOnePixelLineKeepsItsRowsAndColumnsAtEverySize) {
  struct Case {
    int width, height, outWidth, outHeight;
  };
  // 640x480 in cells of 9x19 and 8x16, tall pixels at 4:3, and a picture larger than the screen.
  const Case cases[] = {{640, 480, 608, 456}, {640, 480, 533, 400}, {640, 350, 608, 456}, {640, 350, 640, 300},
                        {320, 200, 1280, 960}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outWidth) + "x" + std::to_string(c.outHeight));
    auto scaled = [&](bool diagonal) {
      return pc::scaledPixels(lineScreen(c.width, c.height, diagonal), c.width, c.height, c.outWidth, c.outHeight);
    };
    const std::vector<std::uint8_t> grid = scaled(false);
    // Counts the lines that are colour 4 from end to end; a single gap disqualifies a line. The at
    // function decides whether i is a row or a column, so one loop serves both directions.
    auto lines = [&](int count, int length, auto at) {
      int full = 0;
      for (int i = 0; i < count; ++i) {
        int inLine = 0;
        for (int j = 0; j < length; ++j) inLine += at(i, j) == 4;
        full += inLine == length;
      }
      return full;
    };
    const int rows = lines(c.outHeight, c.outWidth, [&](int y, int x) { return grid[static_cast<std::size_t>(y) * c.outWidth + x]; });
    const int columns = lines(c.outWidth, c.outHeight, [&](int x, int y) { return grid[static_cast<std::size_t>(y) * c.outWidth + x]; });
    // Checked only when shrinking, since enlarging may spread one line over several rows. With 480
    // rows the lines are 3, 10, ..., 479, which is (480 + 3) / 7 = 69; none may vanish or merge.
    if (c.outHeight < c.height) {
      EXPECT_EQ(rows, (c.height + 3) / 7);
    }
    // Judged apart from the height, as 640x350 to 608x456 shrinks one way and grows the other.
    // Columns 4, 13, ..., 634 make (640 + 4) / 9 = 71.
    if (c.outWidth < c.width) {
      EXPECT_EQ(columns, (c.width + 4) / 9);
    }
    // The diagonal: in every row, each row's piece no more than a pixel from the next one's.
    const std::vector<std::uint8_t> diagonal = scaled(true);
    int lastLeft = -1, lastRight = -1;
    // Enlarged pixels make larger steps: the slack is 1 for 640 to 608 and 5 for 320 to 1280.
    const int slack = 1 + c.outWidth / c.width;
    for (int y = 0; y < c.outHeight; ++y) {
      const auto row = diagonal.begin() + static_cast<std::ptrdiff_t>(y) * c.outWidth;
      const auto first = std::find(row, row + c.outWidth, 4);
      ASSERT_NE(first, row + c.outWidth) << "row " << y << " lost the diagonal";
      const int left = static_cast<int>(first - row);
      // Searching backwards, base() points just past the last match, hence the - 1 to get its
      // column.
      const int right = static_cast<int>(std::find(std::make_reverse_iterator(row + c.outWidth), std::make_reverse_iterator(row), 4).base() - row) - 1;
      if (lastLeft >= 0) {
        // The diagonal runs down to the right, so a piece may neither start too far beyond the
        // previous one's end nor lie wholly to the left of it.
        EXPECT_TRUE(left <= lastRight + 1 + slack && right >= lastLeft) << "row " << y;
      }
      lastLeft = left;
      lastRight = right;
    }
  }
}

TEST(PixelFrames, TheScreenAt4To3InTheMiddleOfWholeBands) {
  struct Case {
    int columns, rows, cellWidth, cellHeight;
    pc::PixelRect picture;  // in the terminal's pixels
  };
  const Case cases[] = {
      {80, 24, 10, 20, {80, 0, 640, 480}},
      {80, 24, 9, 19, {56, 0, 608, 456}},
      {160, 49, 10, 20, {160, 0, 1280, 960}},  // 48 rows: whole bands of three
      {200, 24, 8, 16, {544, 0, 512, 384}},
  };
  ASSERT_EQ(pc::initGraphics(pc::VideoMode::Ega640x350), pc::GraphResult::Ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    const pc::PixelFrame f = pc::pixelFrameOf(pc::video(), c.columns, c.rows, c.cellWidth, c.cellHeight);
    // The area is in cells and the picture in pixels within it. For 9x19 cells, the margin (720 -
    // 608) / 2 = 56 is 6 cells and 2 pixels.
    EXPECT_EQ(f.area.left * c.cellWidth + f.picture.left, c.picture.left);
    EXPECT_EQ(f.area.top * c.cellHeight + f.picture.top, c.picture.top);
    EXPECT_EQ(f.picture.width, c.picture.width);
    EXPECT_EQ(f.picture.height, c.picture.height);
    EXPECT_EQ(f.area.rows % pc::bandRows(c.cellHeight), 0);
    // Rounding to whole bands must not push the area below the last row.
    EXPECT_LE(f.area.top + f.area.rows, c.rows);
    EXPECT_LE(f.picture.left + f.picture.width, f.width());
    EXPECT_LT(f.picture.left, c.cellWidth) << "no column more than the picture needs";
  }
  pc::closeGraphics();
}

// Wider than the terminal's largest picture: sent in pieces that each fit, together the frame.
TEST(PixelFrames, ABandWiderThanTheTerminalsLimitGoesInPiecesThatFit) {
  ASSERT_EQ(pc::initGraphics(pc::VideoMode::Vga640x480), pc::GraphResult::Ok);
  pc::setColor(4);
  pc::line(0, 0, 639, 479);
  const pc::PixelFrame f = pc::pixelFrameOf(pc::video(), 160, 49, 10, 20);
  // The null pointer stands for no earlier frame, so every band is sent. The picture is 1280 wide
  // against a limit of 1000.
  const std::string out = pc::encodePixelChanges(PixelProtocol::Sixel, nullptr, f, {1000, 1000});
  // A sixel picture states its size as "1;1;width;height; skipping those five characters lets stoi
  // read the width and stop at the semicolon.
  for (std::size_t at = out.find("\"1;1;"); at != std::string::npos; at = out.find("\"1;1;", at + 1))
    EXPECT_LE(std::stoi(out.substr(at + 5)), 1000);
  labkit_test::PictureTerminal terminal(160, 49, 10, 20);
  terminal.feed(out);
  const labkit_test::Canvas& c = terminal.canvas();
  int wrong = 0;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      const pc::Rgb want = f.pixels[static_cast<std::size_t>(y) * f.width() + x];
      // The frame starts at its area's cell, so cells are turned into pixels before indexing the
      // canvas.
      const pc::Rgb got = c.pixels[static_cast<std::size_t>(f.area.top * 20 + y) * c.width + f.area.left * 10 + x];
      wrong += std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2;
    }
  }
  EXPECT_EQ(wrong, 0);
  // 48 rows in bands of three are 16 bands, so a count above 16 shows that some were divided.
  EXPECT_GT(terminal.pictures(), 16) << "16 bands, some in two pieces";
  pc::closeGraphics();
}

}  // namespace
