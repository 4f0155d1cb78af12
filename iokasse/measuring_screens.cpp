/*
 * Maps menu keys to screen routines through one table and runs the match to its end before
 * returning.
 */
#include "iokasse/measuring_screens.h"

#include "iokasse/analog_displays.h"
#include "iokasse/digital_io_screens.h"
#include "iokasse/generator_screens.h"
#include "iokasse/meter_screens.h"
#include "iokasse/recorder_screens.h"
#include "iokasse/xy_graphs.h"

namespace iokasse {
namespace {

struct MenuScreen {
  char key;
  void (*run)();
};

// The table holds plain functions without arguments, so each temperature layout gets a small
// wrapper.
void runPt100() { runTemperatureDisplayer(TemperatureScreen::Pt100); }
void runSixteenTemperatures() { runTemperatureDisplayer(TemperatureScreen::SixteenChannels); }
void runEightTemperatures() { runTemperatureDisplayer(TemperatureScreen::EightChannels); }

// Keys are compared exactly, so callers pass upper case. The menu handles 5 itself before asking
// here, and Q has no entry, so it yields false. With a key entered twice, the first entry would
// win.
constexpr MenuScreen screens[] = {
    {'1', runIoRead},         {'2', runIoWrite},          {'3', runAdDisplayer},
    {'4', runScrollDisplayer}, {'6', runFrequencyCounter}, {'7', runPeriodMeter},
    {'S', runSineGenerator},  {'E', runEcho},             {'G', runOhmsLaw},
    {'T', runSixteenTemperatures}, {'F', runPhaseMeter},  {'H', runPulseCounter},
    {'I', runEightTemperatures}, {'J', runAnalogTest},    {'L', runVoltageGraph},
    {'M', runHumidityMeter},  {'N', runPt100},            {'P', runFilePlayer},
    {'R', runFileRecorder},   {'X', runDacTest},
};

}  // namespace

bool runMeasuringScreen(char key) {
  for (const MenuScreen& s : screens) {
    if (s.key != key) continue;
    s.run();
    return true;
  }
  return false;
}

}  // namespace iokasse
