#pragma once
// The converter's inputs shown as they are, read from the main loop as fast as they come: bars of
// 16 channels, eight scrolling curves, and bars of temperatures. Each ends on any key, which it
// leaves for the menu.
namespace iokasse {

void runAdDisplayer();
void runScrollDisplayer();

enum class TemperatureScreen { Pt100, SixteenChannels, EightChannels };
void runTemperatureDisplayer(TemperatureScreen which);

}  // namespace iokasse
