#pragma once
// The measuring screens that the menu starts by their keys.
namespace iokasse {

// Runs the screen of an upper-case menu key; false when the key has none here.
bool runMeasuringScreen(char key);

}  // namespace iokasse
