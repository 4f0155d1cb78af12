#pragma once
// The text screens: the start-up question, the choice of process and controller, the question
// for own parameters or the defaults, and the closing screen.
#include <string>
#include <vector>

#include "loopsim/loop_system.h"

namespace loopsim {

// Clears the text screen and writes the title line with four empty lines under it.
void showTitle();

// The start-up question: a macro or batch file to take the systems from, "....." to record a new
// macro first, or none for the menus.
enum class StartAnswer { Dialog, Input, Stop };
StartAnswer askInput();

// The menu dialog; leaves processType blank when the user ends the program.
void chooseSystem(LoopSystem& s);

// The rod length of the ball process, asked until it is a number above 0.
Real askRodLength();

void showClosingScreen();

// Lines for the text screen (the hooks library's refusals), kept until a key is pressed.
void showNotes(const std::vector<std::string>& lines);

}  // namespace loopsim
