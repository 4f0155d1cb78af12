// A batch file: every line goes through the system-line reader.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loopsim/dos_file.h"
#include "loopsim/parameter_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  // An empty input ends here, since data() of an empty vector may be null.
  if (text.empty()) return 0;
  // The stream reads text's own buffer in place, so text is declared first and outlives file.
  loopsim::TextFile file{std::unique_ptr<std::FILE, loopsim::FileCloser>(fmemopen(text.data(), text.size(), "rb"))};
  loopsim::LoopSystem system;
  std::string skipped;
  while (loopsim::readParameterLine(file, system, skipped)) {
  }
  return 0;
}
