#pragma once
// The first parallel printer as a text device. LABKIT_PRINTER says where the lines go:
//   a file name   the lines are appended to that file;
//   |command      the lines are piped to the command, run by /bin/sh (for example "|lp"); it gets
//                 all lines up to closePrinter(), at the latest the program's end, as one job.
//                 What it says on standard error is kept off the screen; its first line is the
//                 fault when the command fails.
// Unset or empty: the file PRN.TXT in the current directory, so that a class without a printer
// still finds every printed line next to the program's other files. Each line ends with CR LF, as
// a DOS printer gets it; the bytes are sent as the program wrote them (code page 865).
#include <optional>
#include <string>
#include <string_view>

namespace pc {

struct PrinterFault {
  std::string message;
};

// Prints one line. The printer opens at the first line; after a fault it is closed, and the next
// line tries to open it again.
[[nodiscard]] std::optional<PrinterFault> printLine(std::string_view line);

// Ends the job: closes the file, or closes the command's input and waits a few seconds for it to
// finish, reporting a command that failed (one still running then goes on by itself). Runs by
// itself at the program's end.
std::optional<PrinterFault> closePrinter();

}  // namespace pc
