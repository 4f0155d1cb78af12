/*
 * Checks the native window's side of the keyboard, where SDL key symbols and modifier bits become
 * BIOS key words. An ordinary key press is translated from its symbol and modifiers alone. Alt
 * codes take a separate path: the digits gather in an AltCode that the caller keeps, and finishing
 * it yields the character and empties it for the next one.
 */
#include "pc/window/window_keys.h"

#include <gtest/gtest.h>

#include <utility>

using namespace pc;

namespace {

// The BIOS key words written out as the PC gives them, so that the table is checked against the
// PC and not against itself.
TEST(WindowKeys, EveryKeyOfTheTableGivesItsBiosWord) {
  const std::pair<SDL_Keycode, Key> rows[] = {
      {SDLK_RETURN, {13, 0x1C}}, {SDLK_KP_ENTER, {13, 0x1C}}, {SDLK_ESCAPE, {27, 0x01}},
      {SDLK_TAB, {9, 0x0F}},     {SDLK_BACKSPACE, {8, 0x0E}}, {SDLK_F1, {0, 0x3B}},
      {SDLK_F2, {0, 0x3C}},      {SDLK_F3, {0, 0x3D}},        {SDLK_F4, {0, 0x3E}},
      {SDLK_F5, {0, 0x3F}},      {SDLK_F6, {0, 0x40}},        {SDLK_F7, {0, 0x41}},
      {SDLK_F8, {0, 0x42}},      {SDLK_F9, {0, 0x43}},        {SDLK_F10, {0, 0x44}},
      {SDLK_HOME, {0, 0x47}},    {SDLK_UP, {0, 0x48}},        {SDLK_PAGEUP, {0, 0x49}},
      {SDLK_LEFT, {0, 0x4B}},    {SDLK_RIGHT, {0, 0x4D}},     {SDLK_END, {0, 0x4F}},
      {SDLK_DOWN, {0, 0x50}},    {SDLK_PAGEDOWN, {0, 0x51}},  {SDLK_INSERT, {0, 0x52}},
      {SDLK_DELETE, {0, 0x53}},
  };
  for (auto [sym, key] : rows) {
    EXPECT_EQ(keyForKeyDown(sym, KMOD_NONE), key) << SDL_GetKeyName(sym);
    EXPECT_EQ(keyForKeyDown(sym, KMOD_SHIFT), key) << "Shift does not change " << SDL_GetKeyName(sym);
  }
  EXPECT_EQ(keyForKeyDown(SDLK_a, KMOD_NONE), std::nullopt) << "a letter comes as text input";
  EXPECT_EQ(keyForKeyDown(SDLK_F11, KMOD_NONE), std::nullopt);
}

TEST(WindowKeys, CtrlGivesControlLettersAndWordSteps) {
  // SDL has one bit for each Ctrl key, so an equality test with KMOD_CTRL, which is both bits
  // together, would miss a single one.
  for (Uint16 ctrl : {KMOD_LCTRL, KMOD_RCTRL}) {
    EXPECT_EQ(keyForKeyDown(SDLK_a, ctrl), (Key{1, 0}));
    EXPECT_EQ(keyForKeyDown(SDLK_c, ctrl), (Key{3, 0}));
    EXPECT_EQ(keyForKeyDown(SDLK_z, ctrl), (Key{26, 0}));
    EXPECT_EQ(keyForKeyDown(SDLK_LEFT, ctrl), (Key{0, 0x73}));
    EXPECT_EQ(keyForKeyDown(SDLK_RIGHT, ctrl), (Key{0, 0x74}));
  }
}

TEST(WindowKeys, LeftAltWithKeypadDigitsTypesTheCharacterOfThatCode) {
  AltCode code;
  for (SDL_Keycode digit : {SDLK_KP_2, SDLK_KP_5, SDLK_KP_5}) EXPECT_TRUE(addAltDigit(code, digit, KMOD_LALT));
  EXPECT_EQ(finishAltCode(code), (Key{255, 0}));
  EXPECT_EQ(finishAltCode(code), std::nullopt) << "used up";

  // The code is empty again here, and the two refused digits must leave it so: a 1 left behind
  // would turn the first code below from 60 into 160.
  EXPECT_FALSE(addAltDigit(code, SDLK_KP_1, KMOD_NONE));
  EXPECT_FALSE(addAltDigit(code, SDLK_1, KMOD_LALT)) << "the digits above the letters are no Alt code";
  // SDL puts SDLK_KP_0 after SDLK_KP_9, so subtracting SDLK_KP_0 from a symbol would give wrong
  // digits; the table fixes each one.
  const std::pair<SDL_Keycode, int> digits[] = {{SDLK_KP_0, 0}, {SDLK_KP_1, 1}, {SDLK_KP_2, 2}, {SDLK_KP_3, 3},
                                                {SDLK_KP_4, 4}, {SDLK_KP_5, 5}, {SDLK_KP_6, 6}, {SDLK_KP_7, 7},
                                                {SDLK_KP_8, 8}, {SDLK_KP_9, 9}};
  for (auto [sym, value] : digits) {
    // The leading 6 makes codes of 60 to 69, so the digit 0 too gives a character to compare: 6
    // and then 7 give 67.
    ASSERT_TRUE(addAltDigit(code, SDLK_KP_6, KMOD_LALT));
    ASSERT_TRUE(addAltDigit(code, sym, KMOD_LALT));
    EXPECT_EQ(finishAltCode(code), (Key{static_cast<std::uint8_t>(60 + value), 0})) << value;
  }
}

}  // namespace
