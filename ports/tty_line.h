#pragma once
// A Linux serial device (/dev/ttyS0, /dev/ttyUSB0): termios for speed and format, the modem
// lines through TIOCMGET/TIOCMSET, their changes through TIOCMIWAIT. A tty without modem lines,
// such as a pseudo-terminal, still carries characters and reads its missing lines as off.
#include <termios.h>

#include <string>

#include "ports/open_result.h"
#include "ports/serial_line.h"

namespace ports {

OpenResult<SerialLine> openTtyLine(const std::string& path);

// The raw settings for a format, on top of the tty's own.
termios termiosFor(const termios& found, const SerialFormat& format);

// The nearest speed termios knows, for divisors that give none of the standard ones.
int nearestStandardBaud(int baud);

// The modem lines as TIOCM bits: the outputs to set, and the input levels read (their change
// flags come from the counts, not from these bits).
int tiocmBitsOf(ModemOutputs outputs);
ModemInputs modemInputsOf(int tiocmBits);

}  // namespace ports
