#pragma once
// What the port space is given from above: every port's setting, read once as the program starts,
// and a table of what opens the line behind a port for each kind of setting. A program's
// composition root (wiring/) gives both, so that the port layer knows only the line interfaces and
// not what lies behind them.
#include <array>
#include <functional>
#include <string>

#include "ports/open_result.h"
#include "ports/parallel_line.h"
#include "ports/port_addresses.h"
#include "ports/port_setting.h"
#include "ports/serial_line.h"

namespace ports {

// One port's setting: the variable's text (empty when unset), what it says, and why it cannot be
// used (parsed.error).
struct PortEntry {
  std::string text;
  SettingResult parsed;
};

struct PortSettings {
  std::array<PortEntry, serialPortCount> serial;
  std::array<PortEntry, parallelPortCount> parallel;
};

// How an opener tells the user of its line, under the port's setting.
struct LineNotices {
  std::function<void(const std::string& news)> news;       // "LABKIT_COM1=HOST:PORT: NEWS."
  std::function<void(const std::string& why)> endRefused;  // "SETTING: WHY; COM1 is left out."
};

template <typename Line>
using LineOpener = std::function<OpenResult<Line>(const PortSetting& setting, const LineNotices& notices)>;

// What opens a line of one family for one kind of setting. A line with a refusal is joined at the
// port's first use, so that a program has only the ends it uses; the refusal says at the start why
// it cannot be had at all (empty when it can). The others open at the start.
template <typename Line>
struct Opener {
  LineOpener<Line> open;
  std::function<std::string(const PortSetting& setting)> refusal;
};

struct KindOpeners {
  Opener<SerialLine> serial;
  Opener<ParallelLine> parallel;
};

// Indexed by PortKind; a kind without an opener for a family leaves such a port out.
using OpenerTable = std::array<KindOpeners, portKindCount>;

struct PortWiring {
  std::function<PortSettings()> readSettings;  // called each time the port space is set up
  OpenerTable openers;
};

// Given once, before the port space is first used. Without it every port is absent.
void wirePorts(PortWiring wiring);

}  // namespace ports
