// measim run headless through key scripts: the dialog, the graph of the defaults, a second pass
// with new values, and the ways out.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/picture_compare.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// The expected dumps and pictures lie in the source tree, so a deliberate change to measim's
// screen output means renewing these files too.
const std::filesystem::path expected = std::filesystem::path(LABKIT_E2E_DIR) / "expected" / "measim";

struct MeasimRun {
  RunResult result;
  std::filesystem::path dump;
  std::string text(const std::string& name) const { return readFile(dump / name); }
};

// Each call starts from a fresh folder named after the run, so two runs that should keep their
// dumps need different names. The key script has to be on disk before the program starts, since
// measim gets only its path. Without a third argument LABKIT_GRAPHICS is set to empty text, not
// left out.
MeasimRun runMeasim(const std::string& name, const std::string& script, const std::string& graphics = "") {
  std::filesystem::path dir = freshDir("measim-" + name);
  writeFile(dir / "keys.txt", script);
  RunRequest request;
  request.program = LABKIT_MEASIM;
  request.environment = {{"LABKIT_SCREEN", "headless"},
                         {"LABKIT_KEYS", (dir / "keys.txt").string()},
                         {"LABKIT_DUMP", (dir / "dump").string()},
                         {"LABKIT_GRAPHICS", graphics}};
  request.workDir = dir;
  return {runProgram(request), dir / "dump"};
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Enter at every prompt, the graph with 1 and 2 pressed over it; Enter, a pass with new values;
// Enter, the dialog showing them (snapped at its last prompt); Esc on the third graph.
constexpr const char* passesKeys = R"(idle
type \r\r\r\r\r\r\r
idle
snap dialog
type \r
idle
snap defaults
type 1
idle
type 2
idle
snap defaults-again
key Enter
idle
type 64\r30\r4\r16\r0.02\r0.5\r0.001\r0.25\r
idle
snap second
key Enter
idle
type \r\r\r\r\r\r\r
idle
snap dialog-again
type \r
idle
key Esc
wait 50
)";

// The eight values typed for the second pass are checked through the dialog of the third, where
// seven Enters leave the eighth prompt open for the snap.
TEST(MeasimRun, DefaultsThenNewValuesKeptAsDefaults) {
  MeasimRun run = runMeasim("passes", passesKeys);
  // Stops here on a bad exit, because the comparisons below need dumps from a run that got to its
  // end.
  ASSERT_EQ(run.result.exitCode, 0) << run.result.errorOutput;
  EXPECT_EQ(run.text("dialog.txt"), readFile(expected / "dialog.txt"));
  expectSamePicture(run.dump / "defaults.png", expected / "defaults.png");
  EXPECT_EQ(run.text("defaults.txt"), readFile(expected / "defaults.txt"));
  // Compared with the same picture as the first snap: pressing 1 and 2 must leave the graph as it
  // was.
  expectSamePicture(run.dump / "defaults-again.png", expected / "defaults.png");
  EXPECT_TRUE(holds(run.text("second.txt"), "   Oplösning      : 64")) << run.text("second.txt");
  EXPECT_EQ(run.text("dialog-again.txt"), readFile(expected / "dialog-again.txt"));
  EXPECT_EQ(run.text("final.txt"), readFile(expected / "final.txt")) << "the text screen comes back";
}

// Here \\r puts a backslash and an r into the script, as the raw string above does, while \n ends
// a script line. Leaving by Ctrl-C over the graph counts as success; 0 at the first prompt or 6 at
// the second ends with 1.
TEST(MeasimRun, WaysOutAndTheirExitCodes) {
  struct Case {
    const char* name;
    const char* script;
    int exitCode;
  } cases[] = {
      {"zero", "idle\ntype 0\\r\nwait 50\n", 1},
      {"six-samples", "idle\ntype \\r6\\r\nwait 50\n", 1},
      {"ctrl-c", "idle\ntype \\r\\r\\r\\r\\r\\r\\r\\r\nidle\nkey Ctrl-C\nwait 50\n", 0},
  };
  for (const Case& c : cases) {
    MeasimRun run = runMeasim(c.name, c.script);
    EXPECT_EQ(run.result.exitCode, c.exitCode) << c.name << run.result.errorOutput;
  }
}

TEST(MeasimRun, MissingGraphicsEndsWithItsMessage) {
  MeasimRun run = runMeasim("no-graphics", "idle\ntype \\r\\r\\r\\r\\r\\r\\r\\r\nwait 50\n", "none");
  EXPECT_EQ(run.result.exitCode, 1) << run.result.errorOutput;
  // The line ends on both sides make the message a whole line of its own on the text screen.
  EXPECT_TRUE(holds(run.text("final.txt"), "\nFejl - grafikdriver mangler / passer ikke\n")) << run.text("final.txt");
}

}  // namespace
}  // namespace e2e
