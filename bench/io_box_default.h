#pragma once
// iokasse looks for its box on LPT1 first; with no setting for LPT1 and no box set elsewhere, the
// bench box is put there, so that the program finds a box at 0x378 on irq 7 out of the box.
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/io_box_line.h"
#include "ports/port_space.h"
#include "ports/setting_report.h"

namespace bench {

// LPT1 unset (or empty), and no port set to iobox.
inline bool wantsDefaultIoBox() {
  const char* lpt1 = std::getenv("LABKIT_LPT1");
  if (lpt1 && *lpt1) return false;
  for (const char* name : {"LABKIT_LPT2", "LABKIT_LPT3", "LABKIT_LPT4"})
    if (const char* value = std::getenv(name); value && std::string_view(value) == "iobox") return false;
  return true;
}

// Returns the reason when the box cannot be made (a bad LABKIT_IOBOX file), for the start-up to show.
inline std::string attachDefaultIoBox() {
  if (!wantsDefaultIoBox()) return {};
  ports::OpenResult<ports::ParallelLine> opened = openIoBoxLine(ports::reportSettingProblem);
  if (!opened) return opened.error;
  ports::attachParallelLine(1, std::move(opened.line));
  return {};
}

}  // namespace bench
