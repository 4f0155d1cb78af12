#include "wiring/line_openers.h"

#include <gtest/gtest.h>

namespace {

using ports::PortKind;

// Which family each kind of setting opens, and which lines wait for the port's first use.
TEST(LineOpeners, EveryKindOpensWhatItNames) {
  struct Row {
    PortKind kind;
    bool serial;
    bool parallel;
    bool joinedAtFirstUse;
  } rows[] = {{PortKind::Device, true, true, false}, {PortKind::Pty, true, false, false},
              {PortKind::Rfc2217, true, false, false}, {PortKind::Cable, true, true, true},
              {PortKind::IoBox, false, true, false},  {PortKind::None, false, false, false}};
  ports::OpenerTable table = wiring::lineOpeners();
  for (const Row& row : rows) {
    const ports::KindOpeners& openers = table[static_cast<std::size_t>(row.kind)];
    SCOPED_TRACE(static_cast<int>(row.kind));
    EXPECT_EQ(static_cast<bool>(openers.serial.open), row.serial);
    EXPECT_EQ(static_cast<bool>(openers.parallel.open), row.parallel);
    EXPECT_EQ(static_cast<bool>(openers.serial.refusal), row.joinedAtFirstUse && row.serial);
    EXPECT_EQ(static_cast<bool>(openers.parallel.refusal), row.joinedAtFirstUse && row.parallel);
  }
}

// A device opener opens the device that the setting names, and says which when it cannot.
TEST(LineOpeners, TheSettingsTargetIsWhatOpens) {
  ports::OpenerTable table = wiring::lineOpeners();
  ports::PortSetting missing{PortKind::Device, "/nonexistent/ttyS9", true};
  ports::OpenResult<ports::SerialLine> opened =
      table[static_cast<std::size_t>(PortKind::Device)].serial.open(missing, {});
  EXPECT_FALSE(opened);
  EXPECT_NE(opened.error.find("/nonexistent/ttyS9"), std::string::npos) << opened.error;
}

}  // namespace
