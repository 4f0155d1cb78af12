/*
 * Runs the terminal presenter on a pseudo-terminal and checks both directions, the drawing and the
 * keys. A test types by writing to the master end, lets the presenter gather from the slave end
 * and takes the keys from the shared key buffer; the drawn bytes are read back from the master and
 * interpreted by a virtual terminal. Screen and key buffer outlive a test, so the fixture resets
 * them first. Tests close the presenter while the slave is still open, since closing puts the
 * terminal's settings back.
 */
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "pc/exit_signals.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/terminal/terminal_presenter.h"
#include "pc/text.h"
#include "tests/pc/terminal_vt.h"

namespace {

class TerminalPresenterOnPty : public ::testing::Test {
 protected:
  int master = -1;
  int slave = -1;
  termios original{};
  labkit_test::VirtualTerminal vt;

  void SetUp() override {
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    // The settings are saved before a presenter exists, so that a test can compare them with those
    // found after close().
    ASSERT_EQ(tcgetattr(slave, &original), 0);
    pc::textMode();
    pc::clearKeyBuffer();
  }
  void TearDown() override {
    ::close(master);
    ::close(slave);
  }

  std::unique_ptr<pc::Presenter> start() {
    std::string whyNot;
    auto p = pc::makeTerminalPresenterOn(slave, whyNot);
    EXPECT_TRUE(p) << whyNot;
    return p;
  }
  // A presenter on a terminal of that size that has shown the screen once.
  std::unique_ptr<pc::Presenter> startShown(unsigned short columns, unsigned short rows) {
    // winsize takes rows before columns, the reverse of this method's parameters.
    winsize size{rows, columns, 0, 0};
    ioctl(master, TIOCSWINSZ, &size);
    auto p = start();
    if (p) p->show(pc::video());
    return p;
  }
  // Everything the presenter wrote so far.
  std::string drain() {
    std::string out;
    pollfd p{master, POLLIN, 0};
    char bytes[4096];
    // 30 ms without output counts as the end. Bytes are consumed here, so the result holds what
    // came since the previous drain, while vt keeps the accumulated picture.
    while (::poll(&p, 1, 30) > 0) {
      ssize_t n = ::read(master, bytes, sizeof bytes);
      if (n <= 0) break;
      out.append(bytes, static_cast<std::size_t>(n));
    }
    vt.feed(out);
    return out;
  }
  void type(std::string_view bytes) { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  std::vector<pc::Key> keys() {
    std::vector<pc::Key> out;
    while (auto k = pc::takeKey()) out.push_back(*k);
    return out;
  }
};

TEST_F(TerminalPresenterOnPty, RawWhileOpenAndAsFoundAfterClose) {
  auto p = start();
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  drain();
  EXPECT_TRUE(vt.alternateScreen());
  p->close();
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, original.c_lflag);
  EXPECT_EQ(after.c_iflag, original.c_iflag);
  EXPECT_EQ(after.c_oflag, original.c_oflag);
  EXPECT_EQ(after.c_cflag, original.c_cflag);
  drain();
  EXPECT_FALSE(vt.alternateScreen());
  EXPECT_TRUE(vt.cursorVisible());
}

TEST_F(TerminalPresenterOnPty, ShowsTheScreenAndThenOnlyWhatChanged) {
  auto p = start();
  pc::textColor(14);
  pc::textBackground(1);
  pc::write("Hej S\x9Bren \xC9\xCD\xBB");
  p->show(pc::video());
  drain();
  EXPECT_TRUE(vt.rowText(0).starts_with("Hej Søren ╔═╗ ")) << vt.rowText(0);
  // "Hej S" puts the S in column 4. The whole text is 13 characters, so column 13 is the first
  // untouched cell, still 7 on 0, and the cursor stands there.
  EXPECT_EQ(vt.at(4, 0), (labkit_test::VtCell{U'S', 14, 1}));
  EXPECT_EQ(vt.at(13, 0), (labkit_test::VtCell{U' ', 7, 0}));
  EXPECT_EQ(vt.cursorColumn(), 13);
  p->show(pc::video());
  EXPECT_EQ(drain(), "");
  pc::gotoXY(1, 2);
  pc::write("!");
  p->show(pc::video());
  // One changed cell needs a cursor move, colours and a character; repainting 80x25 would take at
  // least 2000 bytes.
  EXPECT_LT(drain().size(), 40u);
  EXPECT_EQ(vt.at(0, 1).ch, U'!');
  p->close();
}

TEST_F(TerminalPresenterOnPty, KeysArriveInTheBuffer) {
  auto p = start();
  // With ISIG off, byte 3 arrives as a key and raises no signal. The two UTF-8 bytes c3 b8 become
  // the single screen code 0x9B.
  type("a\x1b[A\x03\xc3\xb8\r");
  p->gather(pc::InputWait::Block, 200);
  EXPECT_EQ(keys(), (std::vector{pc::charKey('a'), pc::extendedKey(pc::scan::Up), pc::charKey(3), pc::charKey(0x9B),
                                 pc::charKey(13)}));
  type("\x1b");
  // A lone ESC could also begin a sequence like the arrow key above, so it gets up to five gathers
  // to arrive as key 27.
  for (int i = 0; i < 5 && pc::keyBufferEmpty(); ++i) p->gather(pc::InputWait::Block, 200);
  EXPECT_EQ(keys(), std::vector{pc::charKey(27)});
  p->close();
}

TEST_F(TerminalPresenterOnPty, PasteLongerThanTheKeyBufferLosesNothing) {
  auto p = start();
  const std::string pasted = "abcdefghijklmnopqrstuvwxyz0123456789";
  type(pasted);
  std::string got;
  // Emptying the key buffer after each gather makes room for the rest of the 36 characters.
  for (int i = 0; i < 20 && got.size() < pasted.size(); ++i) {
    p->gather(pc::InputWait::Block, 50);
    for (pc::Key k : keys()) got += static_cast<char>(k.ch);
  }
  EXPECT_EQ(got, pasted);
  p->close();
}

TEST_F(TerminalPresenterOnPty, TooSmallTerminalAsksToBeMadeLargerUntilItIs) {
  winsize small{20, 60, 0, 0};
  ioctl(master, TIOCSWINSZ, &small);
  auto p = start();
  pc::write("Menu");
  p->show(pc::video());
  drain();
  EXPECT_TRUE(vt.rowText(0).starts_with("Make the terminal at least 80x25")) << vt.rowText(0);
  winsize large{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &large);
  // openpty does not make the slave this process's controlling terminal, so the resize sends it no
  // SIGWINCH and the test raises one itself.
  std::raise(SIGWINCH);
  p->gather(pc::InputWait::Peek, 0);
  drain();
  EXPECT_TRUE(vt.rowText(0).starts_with("Menu ")) << vt.rowText(0);
  p->close();
}

// The request's lines as a terminal of that size shows them, joined by spaces.
struct TooSmallCase {
  unsigned short columns;
  unsigned short rows;
  std::string shown;
};

TEST_F(TerminalPresenterOnPty, TooSmallRequestFitsTheTerminalBetweenWords) {
  // The wording shrinks until it fits. At 50x1 the full sentence needs 61 characters, so the
  // 46-character one is used. At 12x3 the short form takes two rows, "Needs 80x25" and "(is
  // 12x3)"; at 4x1 even its first part is cut.
  const TooSmallCase cases[] = {
      {60, 20, "Make the terminal at least 80x25 characters (it is 60x20 now)."},
      {30, 4, "Make the terminal at least 80x25 characters (it is 30x4 now)."},
      {50, 1, "Make the terminal at least 80x25 (it is 50x1)."},
      {12, 3, "Needs 80x25 (is 12x3)"},
      {11, 1, "Needs 80x25"},
      {4, 1, "80x2"},
  };
  for (const TooSmallCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    auto p = startShown(c.columns, c.rows);
    // The fixture's vt is 80x25 and would wrap elsewhere, so the output is replayed on a grid of
    // the case's size.
    labkit_test::VirtualTerminal shown(c.columns, c.rows);
    shown.feed(drain());
    std::string joined;
    for (int row = 0; row < c.rows; ++row) {
      std::string line = shown.rowText(row);
      // On a blank row the search gives npos, and npos + 1 is 0, so the whole line is erased and
      // then skipped.
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, c.shown);
    p->close();
    drain();
  }
}

TEST_F(TerminalPresenterOnPty, KeysTypedWhileTooSmallWaitUntilTheTerminalIsLargeEnough) {
  auto p = startShown(60, 20);
  type("ab");
  for (int i = 0; i < 3; ++i) p->gather(pc::InputWait::Block, 50);
  EXPECT_TRUE(keys().empty());
  winsize large{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &large);
  std::raise(SIGWINCH);
  type("c");
  p->gather(pc::InputWait::Block, 200);
  EXPECT_EQ(keys(), (std::vector{pc::charKey('a'), pc::charKey('b'), pc::charKey('c')}));
  p->close();
}

TEST_F(TerminalPresenterOnPty, CtrlCWhileTooSmallEndsTheProgramAsTheInterruptSignalDoes) {
  auto p = startShown(60, 20);
  // The waiting 'a' must not hold back the Ctrl-C behind it, and neither may reach the key buffer.
  type("a\x03");
  p->gather(pc::InputWait::Block, 200);
  EXPECT_TRUE(keys().empty());
  try {
    pc::service();
    ADD_FAILURE() << "service() went on after Ctrl-C";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.code, 128 + SIGINT);
  }
  p->close();
}

TEST_F(TerminalPresenterOnPty, TerminateSignalEndsTheProgramAtItsNextServicePoint) {
  auto p = start();
  // Without a handler SIGTERM would kill the test process. Handlers are process-wide, so they are
  // removed again below.
  pc::installExitSignals();
  std::raise(SIGTERM);
  try {
    pc::service();
    ADD_FAILURE() << "service() went on after SIGTERM";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.code, 128 + SIGTERM);
  }
  pc::removeExitSignals();
  p->close();
}

}  // namespace
