#pragma once
// dmmbar's screens: the title, the main screen with its fields, and the menu area where the
// main menu and every dialog are shown. Positions are (row, column); texts are code page 865.
#include <string_view>

namespace meter {

void writeAt(int row, int column, std::string_view text);
void writeReverseAt(int row, int column, std::string_view text);
// A settings field: blanks over its width, then the new text from its first column, as far as the
// field reaches.
void writeField(int row, int column, int width, std::string_view text);

// At the cursor: the key in reverse video, then its text.
void writeMenuEntry(std::string_view key, std::string_view text);

void drawTitleScreen();
void drawMainScreen();

// The speaker's 800 Hz for a quarter of a second.
void beep();

// Rows 18 to 22, columns 7 to 43.
void clearMenuArea();
void showMainMenu();

}  // namespace meter
