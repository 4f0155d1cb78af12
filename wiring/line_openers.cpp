/*
 * Builds the table that maps a port setting's kind to the functions that open its line. Each kind
 * has a serial half, then a parallel half, and each half pairs an opener with an optional early
 * refusal check. Empty braces mark a half or check the kind lacks. Openers run later, with the
 * setting and notices passed to them.
 */
#include "wiring/line_openers.h"

#include "bench/io_box_line.h"
#include "bench/null_modem_cable.h"
#include "bench/parallel_link_cable.h"
#include "ports/network_address.h"
#include "ports/ppdev_line.h"
#include "ports/pty_line.h"
#include "ports/rfc2217_line.h"
#include "ports/setting_report.h"
#include "ports/tty_line.h"
#include "wiring/lab_settings.h"

namespace wiring {
namespace {

using ports::LineNotices;
using ports::PortKind;
using ports::PortSetting;

ports::KindOpeners device() {
  return {{[](const PortSetting& s, const LineNotices&) { return ports::openTtyLine(s.target); }, {}},
          {[](const PortSetting& s, const LineNotices&) { return ports::openPpdevLine(s.target); }, {}}};
}

ports::KindOpeners pty() {
  return {{[](const PortSetting& s, const LineNotices&) { return ports::openPtyLine(s.target); }, {}}, {}};
}

ports::KindOpeners rfc2217() {
  return {{[](const PortSetting& s, const LineNotices& notices) {
             // The result is dereferenced directly, so the target must already be known to parse
             // as a network address.
             return ports::openRfc2217Line(*ports::parseNetworkAddress(s.target), notices.news);
           },
           {}},
          {}};
}

// A cable that two other programs have taken leaves its port out from the start; one with an end
// to give is joined at the port's first use.
ports::KindOpeners cable() {
  return {{[](const PortSetting& s, const LineNotices& notices) {
             return bench::openNullModemEnd(s.target, s.timed, notices.endRefused);
           },
           [](const PortSetting& s) { return bench::nullModemCableRefusal(s.target); }},
          {[](const PortSetting& s, const LineNotices& notices) {
             return bench::openLinkCableEnd(s.target, notices.endRefused);
           },
           [](const PortSetting& s) { return bench::linkCableRefusal(s.target); }}};
}

// Parallel only. The box's files are not in the port's own setting, so the opener takes them from
// currentSettings() when it runs; readCurrentPortSettings() must have run before then, or it finds
// nothing set.
ports::KindOpeners ioBox() {
  return {{},
          {[](const PortSetting&, const LineNotices&) {
             return bench::openIoBoxLine(currentSettings().ioBox, ports::reportSettingProblem);
           },
           {}}};
}

}  // namespace

ports::OpenerTable lineOpeners() {
  ports::OpenerTable table;
  // Indexing by enumerator value keeps each row with its kind even if PortKind is reordered.
  table[static_cast<std::size_t>(PortKind::Device)] = device();
  table[static_cast<std::size_t>(PortKind::Pty)] = pty();
  table[static_cast<std::size_t>(PortKind::Rfc2217)] = rfc2217();
  table[static_cast<std::size_t>(PortKind::Cable)] = cable();
  table[static_cast<std::size_t>(PortKind::IoBox)] = ioBox();
  // PortKind::None opens nothing: the port is absent.
  return table;
}

}  // namespace wiring
