/*
 * Parses key scripts and checks the steps, or the line number and message of the first error. A
 * script has one step per line: type and key both become a TypeStep holding keys, while wait, idle
 * and snap have step types of their own. The two tables of keys go through typedKeys, which parses
 * a single line and hands back its keys.
 */
#include <gtest/gtest.h>

#include "pc/headless/key_script.h"

namespace pc {
namespace {

std::vector<Key> chars(std::string_view bytes) {
  std::vector<Key> keys;
  // Where char is signed, a byte such as 0x9B is negative, so it is made unsigned before it
  // becomes a key.
  for (char c : bytes) keys.push_back(charKey(static_cast<std::uint8_t>(c)));
  return keys;
}

std::vector<Key> typedKeys(std::string_view line) {
  ParsedScript parsed = parseKeyScript(line);
  EXPECT_FALSE(parsed.error) << line << ": " << parsed.error->message;
  EXPECT_EQ(parsed.script.steps.size(), 1u) << line;
  // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value, so
  // a wrong number of steps is caught here before steps[0] is touched.
  if (parsed.script.steps.size() != 1) return {};
  const TypeStep* step = std::get_if<TypeStep>(&parsed.script.steps[0]);
  EXPECT_TRUE(step) << line;
  return step ? step->keys : std::vector<Key>{};
}

TEST(KeyScript, TypedTextAndEscapes) {
  struct Case {
    std::string_view line;
    std::vector<Key> keys;
  };
  // Letters outside ASCII are turned into single screen bytes, while \\x escapes give the byte as
  // written. Spaces inside and at the end of the text are typed too. The string "\x1B" "c" is
  // split because the c would otherwise be read as a third hex digit.
  const Case cases[] = {
      {"type abc", chars("abc")},
      {"type two  words ", chars("two  words ")},
      {"type a\\rb\\ec\\td\\be\\\\", chars("a\rb\x1B" "c\td\be\\")},
      {"type \\x41\\xff\\x9B", chars("A\xFF\x9B")},
      {"type Ærø på Fyn", chars("\x92r\x9B p\x86 Fyn")},
      {"type ok\r", chars("ok")},  // a DOS line end is not typed
  };
  for (const Case& c : cases) EXPECT_EQ(typedKeys(c.line), c.keys) << c.line;
}

TEST(KeyScript, KeyNames) {
  struct Case {
    std::string_view line;
    Key key;
  };
  // Each key is a character and a second code. Keys without a character, such as F1 and Up, have 0
  // first; Ctrl with a letter gives the letter's place in the alphabet, so J is 10. Case and extra
  // spaces in the name do not matter.
  const Case cases[] = {
      {"key Enter", {13, 0x1C}},        {"key Esc", {27, 0x01}},         {"key Backspace", {8, 0x0E}},
      {"key Tab", {9, 0x0F}},           {"key F1", {0, 59}},             {"key F10", {0, 68}},
      {"key Up", {0, 72}},              {"key PgDn", {0, 81}},           {"key Del", {0, 83}},
      {"key CtrlLeft", {0, 115}},       {"key CtrlRight", {0, 116}},     {"key Ctrl-A", {1, 0}},
      {"key Ctrl-z", {26, 0}},          {"key Ctrl-J", {10, 0}},         {"key  home ", {0, 71}},
  };
  for (const Case& c : cases) EXPECT_EQ(typedKeys(c.line), std::vector<Key>{c.key}) << c.line;
}

TEST(KeyScript, WholeScriptWithComments) {
  ParsedScript parsed = parseKeyScript("# start\n\nwait 250\r\nidle\nsnap menu-1\n  \ntype x\n");
  ASSERT_FALSE(parsed.error);
  // Seven lines give four steps: the comment, the empty line and the line of spaces add none.
  ASSERT_EQ(parsed.script.steps.size(), 4u);
  EXPECT_EQ(std::get<WaitStep>(parsed.script.steps[0]).ms, 250);
  EXPECT_TRUE(std::holds_alternative<IdleStep>(parsed.script.steps[1]));
  EXPECT_EQ(std::get<SnapStep>(parsed.script.steps[2]).name, "menu-1");
  EXPECT_EQ(std::get<TypeStep>(parsed.script.steps[3]).keys, chars("x"));
}

TEST(KeyScript, ByteOrderMarkBeforeTheFirstStepIsPassedOver) {
  ParsedScript parsed = parseKeyScript("\xEF\xBB\xBFidle\r\ntype \xEF\xBB\xBF\n");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  ASSERT_EQ(parsed.script.steps.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<IdleStep>(parsed.script.steps[0]));
  // If the mark were left in place, the line would not begin with '#' and would be taken for an
  // unknown step.
  EXPECT_FALSE(parseKeyScript("\xEF\xBB\xBF# note\nidle").error);
}

TEST(KeyScript, BadLinesGiveTheirLineNumber) {
  struct Case {
    std::string_view script;
    int line;
    std::string_view says;
  };
  const Case cases[] = {
      {"press a", 1, "unknown step \"press\""},
      {"idle\nkey Return", 2, "unknown key name \"Return\""},
      {"key F11", 1, "unknown key name"},
      {"key Ctrl-1", 1, "unknown key name"},
      {"key", 1, "unknown key name"},
      {"# x\n\nwait 1o", 3, "bad number"},
      {"wait -5", 1, "bad number"},
      {"wait", 1, "bad number"},
      {"wait 99999999999", 1, "bad number"},
      {"type a\\q", 1, "bad escape"},
      {"type \\x4", 1, "bad escape"},
      {"type \\xg0", 1, "bad escape"},
      {"type", 1, "nothing to type"},
      {"idle 5", 1, "idle takes nothing"},
      {"snap", 1, "bad snap name"},
      {"snap ../x", 1, "bad snap name"},
      {"snap ..", 1, "bad snap name"},
      {"type ok\nsnap a\nWAIT 5", 3, "unknown step"},
  };
  for (const Case& c : cases) {
    ParsedScript parsed = parseKeyScript(c.script);
    ASSERT_TRUE(parsed.error) << c.script;
    EXPECT_EQ(parsed.error->line, c.line) << c.script;
    EXPECT_NE(parsed.error->message.find(c.says), std::string::npos) << c.script << ": " << parsed.error->message;
  }
}

}  // namespace
}  // namespace pc
