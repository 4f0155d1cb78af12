// A program's last words stay on the terminal's normal screen after it has ended, as on the PC
// where the DOS prompt came up under them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/terminal_pty.h"

namespace {

// Runs four programs on a pseudo-terminal, types each answer once its prompt shows, and after the
// exit looks for the closing words on the normal screen. Each case is one row of a table that a
// single loop works through, and the same row search serves both the prompts and the closing
// words.
struct LastWords {
  const char* name;
  const char* program;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::pair<std::string, std::string>> answers;  // what to type once the text shows
  const char* words;
};

// Searches one row at a time, rows 0 to 24, so words that wrap onto a second row are not found.
bool shownAnywhere(const labkit_test::VirtualTerminal& vt, const std::string& words) {
  for (int row = 0; row < 25; ++row) {
    if (vt.rowText(row).find(words) != std::string::npos) return true;
  }
  return false;
}

TEST(LastScreen, StaysOnTheNormalScreenWhenTheProgramEnds) {
  // The process id keeps test processes running at the same time from sharing a cable name.
  const std::string cable = "cable:last-screen-" + std::to_string(getpid());
  const LastWords cases[] = {
      {"pinwise without a port", LABKIT_PINWISE,
       {{"LABKIT_LPT1", "none"}, {"LABKIT_LPT2", "none"}, {"LABKIT_LPT3", "none"}},
       {{"Indtast ønskede funktion", "T"}, {"Indtast LPT-port", "1"}},
       "Port ikke defineret i BIOS-dataareal"},
      {"measim without graphics", LABKIT_MEASIM, {{"LABKIT_GRAPHICS", "none"}},
       {{"Indtast anvendt opløsning", "\r\r\r\r\r\r\r\r"}},
       "Fejl - grafikdriver mangler / passer ikke"},
      {"beltplant's own end", LABKIT_BELTPLANT, {{"LABKIT_COM1", cable}},
       {{"Indtast nr. på COM-port", "1"}, {"Afslut.", "X"}}, "Program afsluttet"},
      {"dmmbar's Quit", LABKIT_DMMBAR, {{"LABKIT_COM1", "none"}, {"LABKIT_COM2", "none"}},
       {{"for the school laboratory", "x"}, {"Desired activity ?", "Q"}}, "Desired activity ?"},
  };
  for (const LastWords& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> environment = c.environment;
    environment.push_back({"LABKIT_SCREEN", "terminal"});
    e2e::PtyProgram run(c.program, environment);
    ASSERT_TRUE(run.started());
    // Order matters: a prompt still on the screen from an earlier step matches at once, and its
    // keys would go out early.
    for (const auto& answer : c.answers) {
      const std::string& prompt = answer.first;
      ASSERT_TRUE(run.waitFor([&](const labkit_test::VirtualTerminal& vt) { return shownAnywhere(vt, prompt); }))
          << prompt;
      run.type(answer.second);
    }
    int status = run.waitExit(10000);
    // Any exit code passes, but death by a signal does not.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // Without this check, words found on the alternate screen would pass too.
    EXPECT_FALSE(run.screen().alternateScreen());
    EXPECT_TRUE(shownAnywhere(run.screen(), c.words)) << run.screen().rowText(0) << "\n" << run.screen().rowText(1);
  }
}

}  // namespace
