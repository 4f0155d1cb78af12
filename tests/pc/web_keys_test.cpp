/*
 * Feeds browser key events, each a key name plus a physical key code, to the page's keyboard code
 * and compares the results with BIOS key words. A result carries two answers, the key to deliver
 * and whether the press was taken, and these can differ. Most tests use a helper with a fresh
 * keyboard state per press, while the Alt test keeps one state across calls because the digits
 * gather there until Alt is released.
 */
#include "pc/web/web_keys.h"

#include <gtest/gtest.h>

using namespace pc;

namespace {

// Alt is fixed at false, so a press made here never adds to an Alt code.
PageKeyDown press(std::string_view key, bool ctrl = false, std::string_view code = "") {
  PageKeyboard keyboard;
  return pageKeyDown(keyboard, key, code, ctrl, false);
}

// The BIOS key words written out as the PC gives them, so that the table is checked against the
// PC and not against itself.
TEST(WebKeys, NamedKeysGiveTheirBiosWords) {
  const std::pair<const char*, Key> rows[] = {
      {"Enter", {13, 0x1C}},     {"Escape", {27, 0x01}},   {"Tab", {9, 0x0F}},       {"Backspace", {8, 0x0E}},
      {"F1", {0, 0x3B}},         {"F2", {0, 0x3C}},        {"F3", {0, 0x3D}},        {"F4", {0, 0x3E}},
      {"F5", {0, 0x3F}},         {"F6", {0, 0x40}},        {"F7", {0, 0x41}},        {"F8", {0, 0x42}},
      {"F9", {0, 0x43}},         {"F10", {0, 0x44}},       {"Home", {0, 0x47}},
      {"ArrowUp", {0, 0x48}},    {"PageUp", {0, 0x49}},    {"ArrowLeft", {0, 0x4B}}, {"ArrowRight", {0, 0x4D}},
      {"End", {0, 0x4F}},        {"ArrowDown", {0, 0x50}}, {"PageDown", {0, 0x51}},  {"Insert", {0, 0x52}},
      {"Delete", {0, 0x53}},
  };
  for (auto [name, key] : rows) {
    PageKeyDown down = press(name);
    EXPECT_EQ(down.key, key) << name;
    EXPECT_TRUE(down.taken) << name;
  }
}

// ø and Ø tell this code page from 437, which has other characters at 0x9B and 0x9D.
TEST(WebKeys, CharactersComeInCodePage865) {
  const std::pair<const char*, std::uint8_t> rows[] = {
      {"a", 'a'}, {"P", 'P'}, {"7", '7'}, {" ", ' '}, {"?", '?'},
      {"æ", 0x91}, {"Æ", 0x92}, {"ø", 0x9B}, {"Ø", 0x9D}, {"å", 0x86}, {"Å", 0x8F},
  };
  for (auto [name, ch] : rows) EXPECT_EQ(press(name).key, charKey(ch)) << name;
}

TEST(WebKeys, KeysThePcLacksAreNotTaken) {
  // F0, F01 and Fx resemble function keys without being one of F1 to F10, ab is too long for a
  // character, and € is one character that code page 865 has no byte for.
  for (const char* name : {"F11", "F0", "F01", "Fx", "Shift", "Control", "Meta", "€", "CapsLock", "ab", ""}) {
    PageKeyDown down = press(name);
    EXPECT_EQ(down.key, std::nullopt) << name;
    EXPECT_FALSE(down.taken) << name;
  }
}

TEST(WebKeys, CtrlGivesControlLettersAndWordSteps) {
  EXPECT_EQ(press("a", true).key, charKey(1));
  EXPECT_EQ(press("P", true).key, charKey(16)) << "Shift does not change a control letter";
  EXPECT_EQ(press("z", true).key, charKey(26));
  EXPECT_EQ(press("ArrowLeft", true).key, extendedKey(0x73));
  EXPECT_EQ(press("ArrowRight", true).key, extendedKey(0x74));
  EXPECT_EQ(press("Enter", true).key, (Key{13, 0x1C})) << "Ctrl does not change a named key";
  EXPECT_FALSE(press("1", true).taken) << "Ctrl with a digit is no PC key";
}

TEST(WebKeys, LeftAltWithKeypadDigitsTypesTheCharacterOfThatCode) {
  PageKeyboard keyboard;
  // The key name is empty, so the digit can come only from the physical code.
  for (const char* digit : {"Numpad2", "Numpad5", "Numpad5"}) {
    PageKeyDown down = pageKeyDown(keyboard, "", digit, false, true);
    EXPECT_TRUE(down.taken);
    EXPECT_EQ(down.key, std::nullopt) << "nothing until Alt is let go";
  }
  EXPECT_EQ(pageLeftAltUp(keyboard), charKey(255));
  EXPECT_EQ(pageLeftAltUp(keyboard), std::nullopt) << "used up";

  EXPECT_FALSE(pageKeyDown(keyboard, "1", "Digit1", false, true).taken) << "the digits above the letters are no Alt code";
  EXPECT_EQ(pageLeftAltUp(keyboard), std::nullopt);
  pageKeyDown(keyboard, "0", "Numpad0", false, true);
  EXPECT_EQ(pageLeftAltUp(keyboard), std::nullopt) << "code 0 types nothing";
  for (const char* digit : {"Numpad3", "Numpad0", "Numpad0"}) pageKeyDown(keyboard, "", digit, false, true);
  // 300 leaves 44, the code of a comma.
  EXPECT_EQ(pageLeftAltUp(keyboard), charKey(300 % 256)) << "codes wrap at 256, as on the PC";
}

}  // namespace
