/*
 * Supplies the texts belonging to the nine function keys, and the test that decides between single
 * and timed readings.
 */
#include "meter/demo_settings.h"

namespace meter {

// The trailing blanks differ by column: the dialog writes three entries in a row without moving
// the cursor, so this padding lines them up.
const std::array<MeasuringFunction, 9> measuringFunctions = {{
    {"=DCV        ", "DC VOLTAGE (V)", "DC VOLTAGE"},
    {"=ACV       ", "AC VOLTAGE (V)", "AC VOLTAGE"},
    {"=OHM      ", "RESISTANCE (OHM)", "OHM"},
    {"=DCA        ", "DC CURRENT (mA)", "DC A"},
    {"=ACA       ", "AC CURRENT (mA)", "AC A"},
    {"=FREQ     ", "FREQUENCY (Hz)", "FREQ"},
    {"=CAP        ", "CAPACITANCE(F)", "CAP "},
    {"=hFE       ", "hFE           ", "hFE "},
    {"=LOGIC    ", "LOGIC(HI,LO)  ", "LOGIC"},
}};

bool isSingleInterval(std::string_view intervalText) { return intervalText == "S" || intervalText == "s"; }

}  // namespace meter
