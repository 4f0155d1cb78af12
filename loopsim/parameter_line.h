#pragma once
// One system as a line of text: the batch logs, the head of every graph-data log and the
// parameter blocks of macro files. The reader takes any text whose system lines have this layout.
#include <string>

#include "loopsim/dos_file.h"
#include "loopsim/loop_system.h"

namespace loopsim {

// The column names over the parameter lines, without the line end.
std::string parameterHeaderLine();
// "#" and the four type characters, the reference, process, sampling and controller parameters,
// and both converters' resolution and range; without the line end.
std::string parameterLine(const LoopSystem& s);

// Reads a "#" line into s: the types, the numbers, and the converters (5-bit over -2 ... 2 unless
// the line gives them). False, with s unchanged, when the line is not one system or its numbers do
// not read; a line whose numbers read but cannot be run says why, for the user.
struct LineRead {
  bool system = false;
  std::string refusal;
  explicit operator bool() const { return system; }
};
LineRead parseParameterLine(const std::string& line, LoopSystem& s);

// The next system of a batch or macro file: lines that are no system are skipped, and skipped
// tells why the last refused one was. False at the end of the file.
bool readParameterLine(TextFile& file, LoopSystem& s, std::string& skipped);

}  // namespace loopsim
