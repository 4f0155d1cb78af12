#pragma once
// dmmbar's console: title, main screen, the main menu and its dialogs.
#include "meter/dmmbar_state.h"

namespace meter {

// The whole program; returns on Quit.
void runConsole(Dmmbar& dmmbar);

// The main menu's key loop, until Quit.
void runMainMenu(Dmmbar& dmmbar);

// Waits for ESC after a reading got no reply.
void showCommunicationFailure();

// A record file or printer fault (code page 865 text), on the line below the frame, shortened in
// the middle to fit it; the program goes on.
void showFault(const std::string& text);

void closeRecordFileField(Dmmbar& dmmbar);

}  // namespace meter
