// Macro files: recording keys with the function-key menu, and playing every code back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphwin/graph_window.h"
#include "loopsim/key_reader.h"
#include "loopsim/macro.h"
#include "loopsim/macro_keys.h"
#include "loopsim/parameter_line.h"
#include "loopsim/run_screen.h"
#include "pc/clock.h"
#include "pc/cp865.h"
#include "tests/full_disk.h"
#include "tests/loopsim/file_fixture.h"

namespace loopsim {
namespace {

using pc::charKey;
using pc::extendedKey;
using Keys = std::vector<pc::Key>;

// Records keys into macro files and plays them back through the same readKey call. While
// recording, keys from the keyboard buffer are handed on and written to the file, with menu
// sequences turned into codes. During playback keys come from the file, and the keyboard serves
// pauses, suspensions and hand-overs. The macro unit is shared state, so the fixture resets it
// around a test, and closeMacro must run before a recording is compared, as it writes the end
// mark.
const std::string signatureLine = "\x01\x02MACRO\x02\x01\r\n";
const std::string endMark = "\x03\x03\x03\x03\r\n";
const pc::Key menu = charKey(255);

Keys typed(const std::string& text) {
  Keys keys;
  for (char c : text) keys.push_back(charKey(static_cast<std::uint8_t>(c)));
  return keys;
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The keys must fit into the buffer. A failed assertion here leaves push, not the calling test.
void push(const Keys& keys) {
  ASSERT_LE(keys.size(), static_cast<std::size_t>(pc::keyBufferSize));
  for (pc::Key key : keys) pc::pushKey(key);
}

// Counts codes, not key presses: an extended key takes two, so F1 arrives as 0 and then 59.
std::vector<int> readKeys(std::size_t count) {
  std::vector<int> keys;
  while (keys.size() < count) keys.push_back(readKey());
  return keys;
}

bool statusShown(const std::string& text) {
  std::vector<std::string> texts = statusTexts();
  return std::find(texts.begin(), texts.end(), pc::toCp865(text)) != texts.end();
}

class Macro : public InWorkDir {
 protected:
  void SetUp() override {
    InWorkDir::SetUp();
    resetMacro();
  }
  void TearDown() override {
    resetMacro();
    InWorkDir::TearDown();
  }
  void play(const std::string& body) {
    writeWholeFile("play.mac", signatureLine + body);
    ASSERT_TRUE(openInput("play.mac"));
    ASSERT_TRUE(macroUnit().playing);
  }
};

TEST_F(Macro, RecordedKeysOfAFixedSequence) {
  ASSERT_TRUE(startRecording("rec.mac"));
  // The menu key, 22 and 3 are consumed by the menu and never reach the reader. On file Enter
  // becomes 0x18 and M, since 77 - 64 = 13, F1 becomes 0x19 and the character with code 59, and a
  // delay of 3 becomes four pause codes.
  push(typed("p\r") + Keys{extendedKey(pc::scan::F1), menu, charKey(22)} + typed("3x"));
  EXPECT_EQ(readKeys(5), (std::vector<int>{'p', 13, 0, 59, 'x'}));
  EXPECT_TRUE(statusShown("3 delay indlagt"));
  closeMacro();
  EXPECT_EQ(readWholeFile("rec.mac"), signatureLine + "p\x18M\x19;\x16\x16\x16\x16x" + endMark);
}

TEST_F(Macro, RecordingEndsWhenItsFileTakesNoMore) {
  labtest::FullDisk disk(std::filesystem::current_path() / "full");
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  const std::string onFullDisk = (disk.dir() / "full.mac").string();
  EXPECT_FALSE(startRecording(onFullDisk));
  EXPECT_FALSE(macroUnit().recording);

  ASSERT_TRUE(startRecording("rec.mac"));
  push(typed("ab"));
  EXPECT_EQ(readKeys(1), std::vector<int>{'a'});
  // Swaps in a file on the full disk after 'a' is recorded, so that writing 'b' fails. The end
  // mark is missing from rec.mac because the unit no longer holds that file when it is closed.
  macroUnit().file = createFile(onFullDisk);
  EXPECT_EQ(readKeys(1), std::vector<int>{'b'}) << "the key still counts";
  EXPECT_FALSE(macroUnit().recording);
  EXPECT_TRUE(statusShown(recordingStopped));
  closeMacro();
  EXPECT_EQ(readWholeFile("rec.mac"), signatureLine + "a");
}

TEST_F(Macro, FunctionKeyMenuEntries) {
  struct Case {
    const char* what;
    Keys keys;
    std::vector<int> handedOut;
    std::string recorded;
    const char* message;
  };
  // Literals are split where a hex digit follows an escape, because the escape would take it in:
  // 0x16 and a would become the single value 0x16a. In the text case the backspace removes the i,
  // so Ho is recorded. Keys pressed while recording is paused are handed out but not recorded.
  const Case cases[] = {
      {"pause", Keys{menu} + typed("\x16" "0a"), {'a'}, "\x16" "a", "Pause indlagt"},
      {"no delay digit", Keys{menu} + typed("\x16xa"), {'a'}, "a", "Ingen pause"},
      {"text", Keys{menu} + typed("\x10Hi\bo\x11" "a"), {'a'}, "\x10Ho\x11" "a", "Tekst indlagt"},
      {"comment", Keys{menu} + typed("\x1fnote\x1f" "a"), {'a'}, "\x1fnote\x1f" "a", "Kommentar indlagt"},
      {"text dropped", Keys{menu} + typed("\x10no\x1b" "a"), {'a'}, "a", "Indtast tekst til macro"},
      {"suspend entry", Keys{menu} + typed("\x13" "a"), {'a'}, "\x13\xfe" "a", "Suspend indlagt"},
      {"end, hand-over and skip-line, one menu", Keys{menu} + typed("\x03") + Keys{menu} + typed("\x04") + Keys{menu} +
                                                     typed("\x17" "a"),
       {'a'}, "\x03\x04\x17" "a", "Macro EOF"},
      {"the menu key itself", Keys{menu, menu}, {255}, "\xff\xff", "Macro funktionstast:"},
      {"F10 as the menu key", Keys{extendedKey(pc::scan::F10), extendedKey(pc::scan::F10)}, {255}, "\xff\xff",
       "Macro funktionstast:"},
      {"paused recording", Keys{menu, charKey(254)} + typed("k\x01") + Keys{menu, charKey(254)} + typed("a"),
       {'k', 1, 'a'}, "a", "Macro fortsætter"},
      {"control keys", typed("\x1a\x1b"), {26, 27}, "\x18Z\x18[", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::clearKeyBuffer();
    pc::clearDevice();
    ASSERT_TRUE(startRecording("rec.mac"));
    push(c.keys);
    EXPECT_EQ(readKeys(c.handedOut.size()), c.handedOut);
    EXPECT_TRUE(pc::keyBufferEmpty());
    if (c.message) {
      EXPECT_TRUE(statusShown(c.message));
    }
    closeMacro();
    EXPECT_EQ(readWholeFile("rec.mac"), signatureLine + c.recorded + endMark);
  }
}

TEST_F(Macro, PlaybackOfEachCode) {
  struct Case {
    const char* what;
    std::string body;
    Keys keyboard;
    std::vector<int> keys;
  };
  // The binary case gives its length because the string starts with a zero byte. After 0x13 comes
  // the return key, here #: typed keys are handed out until it is pressed, then the macro goes on.
  const Case cases[] = {
      {"keys, line ends ignored", "ab\r\nc", {}, {'a', 'b', 'c'}},
      {"control keys", "\x18M\x18[\x18" "5", {}, {13, 27, '5'}},
      {"extended key", "\x19;", {}, {0, 59}},
      {"skip-line", "\x17x rest\r\ny", {}, {'x', 'y'}},
      {"skip-line after an extended key", "\x17\x19;rest\ny", {}, {0, 59, 'y'}},
      {"comment", "\x1f" "comment\x1f" "b", {}, {'b'}},
      {"text", "\x10Hallo\x11" "a", {}, {'a'}},
      {"binary bytes", std::string("\x00\x01\x02\xfe", 4), {}, {254}},
      {"suspend and return key", "\x13#a", typed("k#"), {'k', 'a'}},
      {"extended key while suspended", "\x13#a", Keys{extendedKey(pc::scan::F1)} + typed("#"), {0, 59, 'a'}},
      {"hand-over", "\x04" "a", typed("z"), {'z'}},
      {"pause", "\x16" "a", typed("kk"), {'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::clearKeyBuffer();
    play(c.body);
    push(c.keyboard);
    EXPECT_EQ(readKeys(c.keys.size()), c.keys);
    EXPECT_TRUE(pc::keyBufferEmpty());
    // The hand-over case leaves its file open with a key unread, so the unit is reset before the
    // next case.
    resetMacro();
  }
}

TEST_F(Macro, StatusTextsOfPlayback) {
  play("\x10Hallo\x11" "a\x13#b");
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(lastStatus(), "Hallo");
  push(typed("#"));
  EXPECT_EQ(readKey(), 'b');
  EXPECT_TRUE(statusShown("Returner til macro med #"));
  // A pause shows PAUSE unless a text is on show.
  pc::clearDevice();
  play("\x16" "a\x10Lektion\x11\x16" "b");
  push(typed("k"));
  EXPECT_EQ(readKey(), 'a');
  push(typed("k"));
  EXPECT_EQ(readKey(), 'b');
  // The first pause shows PAUSE and blanks it out after the key. The second finds Lektion on show,
  // so no PAUSE is written, and the blanks then remove the text.
  EXPECT_EQ(statusTexts(), (std::vector<std::string>{"PAUSE", std::string(37, ' '), "Lektion", std::string(37, ' ')}));
}

// The run screen wipes the macro's text by a message of its own or by drawing the window again.
TEST_F(Macro, PauseAfterTheTextIsGone) {
  graphwin::GraphWindow& w = graphwin::unitWindow();
  const std::function<void()> wipes[] = {
      [&] { graphwin::showStatus(w, "LOG for graf er gemt i 0Log0000.PRN"); },
      [&] { graphwin::drawWindow(w, 10, 0, 1); },
  };
  for (const auto& wipe : wipes) {
    play("\x10Lektion\x11" "a\x16" "b");
    EXPECT_EQ(readKey(), 'a');
    wipe();
    push(typed("k"));
    EXPECT_EQ(readKey(), 'b');
    EXPECT_TRUE(statusShown("PAUSE"));
    closeMacro();
  }
}

TEST_F(Macro, EndsOfTheMacro) {
  for (const char* body : {"", "a", "\x18", "\x19", "\x10" "abc"}) {
    SCOPED_TRACE(body);
    play(body);
    std::vector<int> keys;
    EXPECT_THROW(for (;;) keys.push_back(readKey()), MacroEndsProgram);
    EXPECT_LE(keys.size(), 1u);
    if (!keys.empty()) {
      EXPECT_EQ(keys[0], std::string(body) == "a" ? 'a' : 26);  // a code cut short reads Ctrl-Z
    }
    EXPECT_FALSE(macroUnit().playing);
  }
  // Ctrl-C at a pause ends the program too.
  play("\x16" "a");
  // Ctrl-C is code 3 and waits behind another key, so the pause has to look past the first key in
  // the buffer.
  push(typed("x\x03"));
  EXPECT_THROW(readKey(), MacroEndsProgram);
  EXPECT_FALSE(macroUnit().file);
}

TEST_F(Macro, EndCodeClosesTheFileAndDropsTypedKeys) {
  play("\x03" "a");
  push(typed("xy"));
  // The end code yields no key and discards xy, typed before it was met; z comes later and is read
  // from the keyboard.
  EXPECT_EQ(playedKey(macroUnit()), std::nullopt);
  EXPECT_FALSE(macroUnit().playing);
  EXPECT_FALSE(macroUnit().file);
  EXPECT_TRUE(pc::keyBufferEmpty());
  push(typed("z"));
  EXPECT_EQ(readKey(), 'z');
}

TEST_F(Macro, KeyWaitingFollowsTheMacroUntilItHandsOver) {
  play("a\x04" "b");
  // The keyboard is empty, so it is the macro's a that waits. After the hand-over code the answer
  // follows the keyboard, and the unread b no longer counts.
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), 'a');
  push(typed("z"));
  EXPECT_EQ(readKey(), 'z');
  EXPECT_FALSE(keyWaiting());
  EXPECT_TRUE(macroUnit().playing);  // the file stays open for the next system
}

TEST_F(Macro, AutomaticShiftTakesTheNextMacroKeyAfterOneFrame) {
  play("x");
  auto s = std::make_unique<LoopSystem>();
  s->processType = '0';
  s->samples = 50;
  EXPECT_EQ(shiftAutomatically(*s, initialSelection('0', 'I')), RunKey{'x'});
  // One frame moves the window from 0 to 25, half of its 50 samples.
  EXPECT_EQ(s->firstSample, 25);
}

TEST_F(Macro, DelayEntriesWaitTheirUnits) {
  play("\x16\x16\x16\x16" "a");
  EXPECT_EQ(macroUnit().delayUnit, 2000);
  EXPECT_EQ(macroUnit().keyDelay, 2);
  // Shortened from 2000 so that the test takes about 0.6 seconds. Four pause codes wait three
  // units, which matches the four codes recorded for a delay of 3.
  macroUnit().delayUnit = 200;
  std::int64_t start = pc::tickMs();
  EXPECT_EQ(readKey(), 'a');
  std::int64_t waited = pc::tickMs() - start;
  EXPECT_GE(waited, 3 * 200);
  EXPECT_LT(waited, 4 * 200);
}

TEST_F(Macro, StartFileIsAMacroOnlyWithItsSignature) {
  writeWholeFile("long.mac", "\x01\x02MACRO\x02\x01 and more than twenty characters\r\nk");
  ASSERT_TRUE(openInput("long.mac"));
  EXPECT_TRUE(macroUnit().playing);
  EXPECT_EQ(readKey(), 'k');
  resetMacro();
  // This line lacks the last two bytes of the signature, so the file opens as a batch file and not
  // as a macro.
  writeWholeFile("batch.inp", "\x01\x02MACRO\r\n");
  ASSERT_TRUE(openInput("batch.inp"));
  EXPECT_FALSE(macroUnit().playing);
  EXPECT_TRUE(macroUnit().batchOpen);
  EXPECT_FALSE(openInput("missing.mac"));
}

TEST_F(Macro, EmbeddedSystemIsTheNextSystemAndPlaybackGoesOnAfterIt) {
  auto recorded = std::make_unique<LoopSystem>();
  recorded->processType = '2';
  recorded->Kp = 0.125;
  recorded->samples = 40;
  // nextSystem passes over p, w and the codes ahead of the parameter line, and playback resumes
  // behind that line with q. The value 0.125 survives the line's four decimals, so it can be
  // compared exactly.
  play("pw\x16\x18[\x1f\x1f\r\n" + parameterHeaderLine() + "\r\n" + parameterLine(*recorded) + "\r\nq");
  auto s = std::make_unique<LoopSystem>();
  nextSystem(*s);
  EXPECT_EQ(s->processType, '2');
  EXPECT_EQ(s->Kp, 0.125);
  EXPECT_EQ(s->samples, 40);
  EXPECT_EQ(readKey(), 'q');
  nextSystem(*s);
  EXPECT_EQ(s->processType, ' ');
}

}  // namespace
}  // namespace loopsim
