#pragma once

namespace iokasse {

// The main menu until Q; each key starts its screen, which returns here.
void runMenu();

}  // namespace iokasse
