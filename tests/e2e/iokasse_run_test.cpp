// iokasse run headless on the bench box: the start-up, the menu, the oscilloscope with a saved
// trace, and the detection reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pc/png.h"
#include "tests/e2e/picture_compare.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// Reference pictures and texts. menu.png is shared by the scope test, which also compares the menu
// after Esc with it, and the autodetect test, so replacing it affects both.
const std::filesystem::path expected = std::filesystem::path(LABKIT_E2E_DIR) / "expected" / "iokasse";

struct IokasseRun {
  RunResult result;
  std::filesystem::path dir;
  std::filesystem::path dump() const { return dir / "dump"; }
  std::string text(const std::string& name) const { return readFile(dump() / name); }
};

using Environment = std::vector<std::pair<std::string, std::string>>;

IokasseRun runIokasse(const std::string& name, const std::string& script, Environment environment = {},
                      std::vector<std::string> arguments = {}) {
  // The folder has to exist before the request is built, because the key file, the dump path and
  // the working folder all derive from it; the result is filled in last.
  IokasseRun run{{}, freshDir("iokasse-" + name)};
  writeFile(run.dir / "keys.txt", script);
  RunRequest request;
  request.program = LABKIT_IOKASSE;
  request.arguments = std::move(arguments);
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (run.dir / "keys.txt").string()},
                         {"LABKIT_DUMP", run.dump().string()},
                         {"LABKIT_GRAPHICS", ""},
                         {"LABKIT_IOBOX", ""}};
  for (const char* port : {"LABKIT_LPT1", "LABKIT_LPT4"}) request.environment.push_back({port, ""});
  // The caller's pairs go behind the defaults, so a name such as LABKIT_LPT1 can stand twice in
  // the list; tests that pass "none" or "iobox" rely on the later pair winning.
  request.environment.insert(request.environment.end(), environment.begin(), environment.end());
  request.workDir = run.dir;
  run.result = runProgram(request);
  return run;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The trace window, and the rows inside it that the default signal (1.6 V to 3.6 V) can reach.
constexpr int windowLeft = 75, windowTop = 100, windowRight = 575;
// At 20 mV a row, 3.6 V falls on row (4095 - 3600) / 20 = 24 and 1.6 V on row 124. The band of
// rows 23 to 125 leaves one spare row on each side, the same tolerance the scope test grants the
// trace.
constexpr int traceTop = windowTop + 23, traceBottom = windowTop + 125;

bool inTraceBand(int x, int y) { return x >= windowLeft && x <= windowRight && y >= traceTop && y <= traceBottom; }

// The trace lies where the sampling phase puts it; everything else on the page is fixed.
void expectSamePageAroundTheTrace(const std::filesystem::path& actual, const std::filesystem::path& wanted) {
  pc::PngPicture a = pc::readPng(actual.string()), w = pc::readPng(wanted.string());
  // A fatal assertion here leaves only this helper; the calling test carries on with its other
  // checks.
  ASSERT_TRUE(a.error.empty() && w.error.empty()) << a.error << w.error;
  ASSERT_EQ(a.width * a.height, w.width * w.height);
  // Counts every differing pixel outside the band, but the increment inside the condition lets
  // only the first five be reported one by one; the total appears in the final check.
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!inTraceBand(x, y) && !(a.pixels[y * a.width + x] == w.pixels[y * w.width + x]) && differing++ < 5)
        ADD_FAILURE() << actual << " differs at (" << x << ", " << y << ")";
  EXPECT_EQ(differing, 0);
}

struct TraceLine {
  int i = 0;
  int y = 0;
};

// Parses the "i,y" lines of a saved OSC file. getline takes the line feed, so the carriage return
// must still be at the end. A malformed line fails the test yet is still added, with zeros for
// what could not be read, so the count of points stays that of the lines.
std::vector<TraceLine> readTrace(const std::string& text) {
  std::vector<TraceLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(line.ends_with('\r')) << "DOS line ends";
    TraceLine t;
    EXPECT_EQ(std::sscanf(line.c_str(), "%d,%d", &t.i, &t.y), 2) << line;
    lines.push_back(t);
  }
  return lines;
}

// The largest distance of the trace from the default signal sampled at 20 kHz, at the best phase.
int distanceFromTheSignal(const std::vector<TraceLine>& trace) {
  // Starts above any possible distance, so the first phase tried replaces it. An empty trace would
  // give 0, a perfect match, which is why the caller asserts the number of points first.
  int best = 1 << 30;
  // The moment of the first sample is unknown, so 4000 starting phases across one period are
  // tried. Each is judged by its worst point, and the phase with the smallest worst distance wins.
  for (int step = 0; step < 4000; ++step) {
    int worst = 0;
    for (const TraceLine& t : trace) {
      // 20000 samples a second of a 100 Hz sine make 200 samples a period, so 500 points span two
      // and a half periods.
      double phase = step / 4000.0 + t.i / 200.0;
      double volts = 1.6 + 2.0 * (1 + std::sin(2 * std::numbers::pi * phase)) / 2;
      // Rows count downwards from 4095 mV, with the division cutting off the fraction: 2.6 V gives
      // (4095 - 2600) / 20 = 74.
      int row = (4095 - static_cast<int>(std::lround(volts * 1000))) / 20;
      worst = std::max(worst, std::abs(row - t.y));
    }
    best = std::min(best, worst);
  }
  return best;
}

// The snap names become the file names the test reads. The five PgDn presses bring the trigger
// level below the signal before "held" is taken, and Ins comes after that, so the file must hold
// the trace that was left standing.
constexpr const char* scopeKeys = R"(idle
snap start
type 1
idle
snap menu
type 5
wait 700
snap scope
key PgDn
key PgDn
key PgDn
key PgDn
key PgDn
wait 300
snap held
key Ins
wait 300
key Esc
idle
snap back
type Q
wait 50
)";

TEST(IokasseRun, OscilloscopeShowsAndSavesATriggeredTraceOfTheBenchSignal) {
  IokasseRun run = runIokasse("scope", scopeKeys);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_EQ(run.text("start.txt"), readFile(expected / "start.txt"));
  expectSamePicture(run.dump() / "menu.png", expected / "menu.png");
  EXPECT_EQ(run.text("menu.txt"), readFile(expected / "menu.txt"));
  expectSamePageAroundTheTrace(run.dump() / "scope.png", expected / "scope.png");
  EXPECT_EQ(run.text("scope.txt"), readFile(expected / "scope.txt"));
  expectSamePicture(run.dump() / "back.png", expected / "menu.png");

  std::vector<TraceLine> trace = readTrace(readFile(run.dir / "OSC1"));
  // Fatal, because the lines below index the trace up to 499.
  ASSERT_EQ(trace.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(trace[i].i, i);
  EXPECT_LE(distanceFromTheSignal(trace), 1);
  // A larger row means a lower voltage: 2.048 V lies on row 2047 / 20 = 102, so 100 leaves two
  // rows of slack.
  EXPECT_GE(trace[0].y, 100) << "the trace starts below the level it was triggered at, 2.048 V or less";

  // Below 1.6 V the signal never triggers, so the trace on the screen stays the one saved.
  EXPECT_TRUE(holds(run.text("held.txt"), " 4 <1.50\n")) << run.text("held.txt");
  pc::PngPicture scope = pc::readPng((run.dump() / "held.png").string());
  const pc::Rgb red{0xAA, 0, 0};
  int off = 0;
  for (const TraceLine& t : trace)
    if (!(scope.pixels[(windowTop + t.y) * scope.width + windowLeft + t.i] == red)) ++off;
  EXPECT_EQ(off, 0) << "points of the file not on the screen's trace";
  // Ins was pressed once, so only one numbered file may appear.
  EXPECT_FALSE(std::filesystem::exists(run.dir / "OSC2"));
  EXPECT_EQ(run.text("final.txt"), std::string(25, '\n')) << "the text screen comes back";
}

// A ramp shows any seam between two captures as a step. Ins at moments of the test's choosing, each
// followed by a snap of the screen as it was saved.
TEST(IokasseRun, InsSavesTheTraceThatIsOnTheScreen) {
  unsigned seed = std::random_device{}();
  // The waits differ from run to run; a failure prints the seed, which can be put in place of the
  // random one to repeat the same key script.
  SCOPED_TRACE("moments drawn with seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::string keys = "idle\ntype 1\nidle\ntype 5\nwait 300\n";
  constexpr int saves = 10;
  for (int k = 1; k <= saves; ++k)
    keys += "wait " + std::to_string(std::uniform_int_distribution(5, 60)(random)) + "\nkey Ins\nsnap saved" +
            std::to_string(k) + "\n";
  keys += "key Esc\nidle\ntype Q\nwait 50\n";
  // The bench file needs a folder of its own, since it must be written before runIokasse prepares
  // the folder of the run.
  std::filesystem::path bench = freshDir("iokasse-scope-ramp") / "bench.txt";
  writeFile(bench, "channel 0 ramp 0.5 3.5 40\n");
  IokasseRun run = runIokasse("scope-saves", keys, {{"LABKIT_IOBOX", bench.string()}});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  const pc::Rgb red{0xAA, 0, 0};
  for (int k = 1; k <= saves; ++k) {
    // The k-th Ins writes OSCk and the snap right after it is savedk, so each file is compared
    // with the screen of its own moment.
    std::vector<TraceLine> trace = readTrace(readFile(run.dir / ("OSC" + std::to_string(k))));
    ASSERT_EQ(trace.size(), 500u) << k;
    auto [lowest, highest] = std::minmax_element(trace.begin(), trace.end(), [](auto a, auto b) { return a.y < b.y; });
    // The ramp from 0.5 V to 3.5 V covers rows 179 to 29, a span of 150; more than 100 rules out a
    // flat or barely started trace.
    EXPECT_GT(highest->y - lowest->y, 100) << "OSC" << k << " holds a captured ramp";
    pc::PngPicture screen = pc::readPng((run.dump() / ("saved" + std::to_string(k) + ".png")).string());
    int off = 0;
    for (const TraceLine& t : trace)
      if (!(screen.pixels[(windowTop + t.y) * screen.width + windowLeft + t.i] == red)) ++off;
    EXPECT_EQ(off, 0) << "points of OSC" << k << " not on the screen's trace";
  }
}

TEST(IokasseRun, AutodetectFindsTheBenchBoxOnLpt1AndItsInterruptOnIrq7) {
  // The blank after "type " is the SPACE key that asks for autodetection; the scope test gets to
  // the same menu picture by typing 1.
  IokasseRun run = runIokasse("autodetect", "idle\ntype  \nidle\nsnap menu\ntype q\nwait 50\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  expectSamePicture(run.dump() / "menu.png", expected / "menu.png");
}

// Port 4 (0x27C) lies right after LPT2's three registers.
TEST(IokasseRun, CommandLineChoosesPortAndIrqForTheAutomaticChoice) {
  for (const char* port : {"2", "4"}) {
    // LPT1 is emptied and the box put on the port under test, so a program that ignored its
    // arguments and stayed with LPT1 would not find it.
    IokasseRun run = runIokasse(std::string("command-line-") + port, "idle\ntype  \nidle\nsnap menu\ntype Q\nwait 50\n",
                                {{"LABKIT_LPT1", "none"}, {std::string("LABKIT_LPT") + port, "iobox"}}, {port, "5"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
    EXPECT_TRUE(holds(run.text("menu.txt"), std::string(" 4 Iokasse uses LPT") + port + " and IRQ5\n")) << run.text("menu.txt");
    EXPECT_FALSE(holds(run.text("menu.txt"), "Interrupt is not working !"));
  }
}

// Without graphics the start-up's texts stay on the screen below the graphics error.
TEST(IokasseRun, DetectionReportsWhatItDidNotFind) {
  const Environment noBox = {{"LABKIT_LPT1", "none"}, {"LABKIT_GRAPHICS", "none"}};
  const char* keys = "idle\ntype  \nidle\nsnap report\ntype x\nwait 50\n";
  IokasseRun nowhere = runIokasse("no-box", keys, noBox);
  EXPECT_EQ(nowhere.result.exitCode, 1) << nowhere.result.errorOutput;
  // One unbroken string also fixes the order of the messages and that nothing comes between them.
  EXPECT_TRUE(holds(nowhere.text("report.txt"), "Autodetect : SPACE\n8255 not found !\nIOKASSE not found !\nGraphics error: "))
      << nowhere.text("report.txt");

  // A refused port number does not stop the program: it names the bad argument and then still
  // reports the failed search.
  IokasseRun refused = runIokasse("bad-arguments", keys, noBox, {"9", "5"});
  EXPECT_TRUE(holds(refused.text("report.txt"), "SPACE\nPrinterport \"9\" ukendt: skal være 1, 2, 3 eller 4\n8255 not found !"))
      << refused.text("report.txt");

  // The box's interrupt comes in on irq 7 only, so a box on LPT1 chosen with irq 5 interrupts nowhere.
  IokasseRun deaf = runIokasse("irq-5", keys, {{"LABKIT_GRAPHICS", "none"}}, {"1", "5"});
  // The IRQ message directly after SPACE shows that neither "not found" line for the 8255 or the
  // box was printed: only the interrupt is missing.
  EXPECT_TRUE(holds(deaf.text("report.txt"), "SPACE\nIRQ not found !\nGraphics error: ")) << deaf.text("report.txt");
}

// PgDn's scan code is 81, an upper-case "Q": taken whole, it must not end the program.
TEST(IokasseRun, MenuShowsAMissingBoxAndRedrawsItselfForAKeyOutsideItsTable) {
  IokasseRun run = runIokasse("menu-keys", "idle\ntype \\r\nidle\nsnap first\ntype z\nidle\nkey PgDn\nidle\nsnap menu\ntype q\nwait 50\n",
                              {{"LABKIT_LPT1", "none"}});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_TRUE(holds(run.text("menu.txt"), " 4 Iokasse not installed !\n")) << run.text("menu.txt");
  // Neither z nor PgDn may leave a trace on the menu. Had PgDn been taken for Q, the program would
  // have ended before this snap.
  EXPECT_EQ(run.text("menu.txt"), run.text("first.txt"));
  EXPECT_FALSE(std::filesystem::exists(run.dump() / "sound.log")) << "no bell";
}

}  // namespace
}  // namespace e2e
