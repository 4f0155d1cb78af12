#pragma once
// The bench around the box: the default one, and the text that LABKIT_IOBOX names.
//
//   # a comment; blank lines are skipped
//   channel 0 sine 1.6 3.6 100        # low and high in volts, frequency in Hz
//   channel 1-8 constant 1.575        # channels 0 to 16, one or a range
//   channel 9 square 0.5 3.5 10 0.25  # with the share of the period spent high
//   channel 10 triangle 1 2 0.1
//   channel 11 ramp 0 4 0.5           # rises from low to high, then starts again
//   channel 12 noise 1.9 2.1          # evenly spread between low and high
//   channel 13 da0                    # DA0 (or da1) looped back
//   pulse 7000 0.5                    # frequency, duty, and optionally the phase meter's
//   pulse 1000 0.5 0.00025            #   second edge in seconds after each rising edge
//   portc 0x81                        # port C's input lines, or
//   portc count 2                     #   a binary count going up twice a second
//
// What the text leaves out is 0 V, no pulses and port C at 0. Voltages lie from -10 to 10 V (the
// converters read 0 to 4.095 V), frequencies and count rates from 0 to 1 MHz.
#include <string>
#include <string_view>

#include "bench/box_signals.h"

namespace bench {

struct [[nodiscard]] InputsResult {
  BoxInputs inputs;
  std::string error;  // "line 3: ..." when the text is not understood
};

InputsResult parseBoxInputs(std::string_view text);
InputsResult loadBoxInputs(const std::string& path);

// A signal on channel 0 that crosses the oscilloscope's trigger and reads as a temperature on the
// PT100 display, slow changes within the temperature displays' ranges on channels 1 to 16, a
// 7000 Hz pulse input (50 % on the humidity meter) and port C counting once a second.
BoxInputs defaultBoxInputs();

}  // namespace bench
