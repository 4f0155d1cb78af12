/*
 * Checks that the belt controller drops its serial output lines however it is ended, by key or by
 * signal. The controller runs in a pseudo-terminal while the test process opens the other end of
 * the same cable through its own emulated COM1. It first waits until the lines are seen high, then
 * ends the program, and looks at the lines again once the program has gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "ports/port_space.h"
#include "tests/e2e/belt_run.h"
#include "ports/ports.h"
#include "tests/e2e/terminal_pty.h"

namespace e2e {
namespace {

// COM1's base 0x3F8 plus 6, the modem status register. The cable brings the controller's RTS and
// DTR in as CTS (bit 4) and DSR (bit 5).
constexpr std::uint16_t modemStatus = 0x3FE;
constexpr std::uint8_t ctsAndDsr = 0x30;

struct Ending {
  const char* name;
  int signal;  // 0: Esc
  int exitCode;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class BeltControllerEnding : public ::testing::TestWithParam<Ending> {};

// beltctl in a terminal, with this test on the plant's end of its cable.
TEST_P(BeltControllerEnding, LeavesTheCableLinesLow) {
  const Ending& ending = GetParam();
  // A cable name for each ending keeps the cases off each other's lines.
  std::string cable = benchCable(std::string("belt-ending-") + ending.name);
  setenv("LABKIT_COM1", cable.c_str(), 1);
  PtyProgram controller(LABKIT_BELTCTL, {{"LABKIT_SCREEN", "terminal"},
                                         {"LABKIT_COM1", cable},
                                         {"LABKIT_COM2", "none"},
                                         {"LABKIT_COM3", "none"},
                                         {"LABKIT_COM4", "none"}});
  ASSERT_TRUE(controller.started());
  // The menu on the screen shows that the program has come far enough to take a key.
  ASSERT_TRUE(controller.waitForText(11, "MENU", 10000)) << controller.screen().rowText(11);

  controller.type("n");  // arm down: DTR and RTS high
  // Without having seen both lines high, the check for low at the end would pass even if the key
  // had done nothing.
  ASSERT_TRUE(controller.waitFor([](const auto&) { return (ports::readPort(modemStatus) & ctsAndDsr) == ctsAndDsr; }));

  if (ending.signal)
    kill(controller.pid(), ending.signal);
  else
    controller.type("\x1b");
  int status = controller.waitExit();
  // A signal must lead to a normal exit by the program itself; one killed by the signal fails
  // here. The code is then 128 plus the signal number, 130 for SIGINT.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), ending.exitCode);
  EXPECT_EQ(ports::readPort(modemStatus) & ctsAndDsr, 0);
  // The next case may run in this same process with another cable in LABKIT_COM1, so the ports are
  // shut down first.
  ports::shutdownPorts();
}

INSTANTIATE_TEST_SUITE_P(Ways, BeltControllerEnding,
                         ::testing::Values(Ending{"Esc", 0, 0}, Ending{"SIGINT", SIGINT, 128 + SIGINT},
                                           Ending{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                           Ending{"SIGHUP", SIGHUP, 128 + SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
