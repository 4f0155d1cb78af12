// Three programs started one after another on one serial cable, as a belt pair and a third
// program in a lab: whatever the order, the plant and its controller hold the cable, a controller
// that only keeps the port quiet is told nothing, and one that comes too late is told who holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cable_fixture.h"
#include "pc/settings.h"
#include "ports/ports.h"
#include "ports/uart.h"

using namespace ports;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t com2 = 0x2F8;

enum class Role {
  Plant,           // shows DTR and RTS, and waits for the controller's DTR
  Controller,      // waits for the plant's RTS and answers a while later, as at the first package
  QuietPort,       // sets the port all off, as beltctl does with COM2 to COM4
  LateController,  // comes when the cable is taken: finds the port absent
};

std::uint8_t modemStatus() { return readPort(com2 + uartReg::modemStatus); }

bool holdFor(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
  return true;
}

bool play(Role role) {
  switch (role) {
    case Role::Plant:
      writePort(com2 + uartReg::modemControl, mcr::dtr | mcr::rts);
      return eventually([] { return modemStatus() & msr::dsr; }) && holdFor(600ms);
    case Role::Controller:
      if (!eventually([] { return modemStatus() & msr::cts; })) return false;
      std::this_thread::sleep_for(300ms);
      writePort(com2 + uartReg::modemControl, mcr::dtr);
      return holdFor(600ms);
    case Role::QuietPort:
      writePort(com2 + uartReg::modemControl, 0);
      return holdFor(1500ms);
    case Role::LateController:
      return biosComBase(2) == 0 && modemStatus() == 0xFF;
  }
  return false;
}

struct Started {
  Role role;
  pid_t pid;
  std::filesystem::path errors;
};

using CablePairing = CableFixture;

TEST_F(CablePairing, EveryStartOrderPairsThePlantWithItsController) {
  const std::vector<std::vector<Role>> orders = {
      {Role::QuietPort, Role::Plant, Role::Controller},
      {Role::Plant, Role::QuietPort, Role::Controller},
      {Role::Plant, Role::Controller, Role::QuietPort},
      {Role::Controller, Role::Plant, Role::QuietPort},
      {Role::Plant, Role::Controller, Role::LateController},
      {Role::Controller, Role::Plant, Role::LateController},
  };
  std::filesystem::path dir = std::filesystem::path(LABKIT_BINARY_DIR) / ("cable-pairing-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("LABKIT_COM2", ("cable:" + serialCable).c_str(), 1);
  pc::readProgramSettings();
  for (std::size_t row = 0; row < orders.size(); ++row) {
    SCOPED_TRACE(row);
    ChildGate gates[3];
    std::vector<Started> started;
    for (std::size_t i = 0; i < 3; ++i) {
      Role role = orders[row][i];
      std::filesystem::path errors = dir / (std::to_string(row) + "-" + std::to_string(i) + ".txt");
      started.push_back({role, gates[i].start([role, errors] {
                           int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                           dup2(fd, STDERR_FILENO);
                           bool ok = play(role);
                           shutdownPorts();
                           return ok;
                         }),
                         errors});
    }
    for (ChildGate& gate : gates) {
      gate.open(1);
      std::this_thread::sleep_for(100ms);
    }
    std::vector<pid_t> holders;
    for (Started& s : started) {
      int status = 0;
      waitpid(s.pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "program " << static_cast<int>(s.role);
      if (s.role == Role::Plant || s.role == Role::Controller) holders.push_back(s.pid);
    }
    for (const Started& s : started) {
      std::ifstream in(s.errors);
      std::stringstream told;
      told << in.rdbuf();
      if (s.role != Role::LateController) {
        EXPECT_EQ(told.str(), "") << "program " << static_cast<int>(s.role);
        continue;
      }
      for (pid_t holder : holders)
        EXPECT_NE(told.str().find("(process " + std::to_string(holder) + ")"), std::string::npos) << told.str();
      EXPECT_NE(told.str().find("already joins two running programs"), std::string::npos) << told.str();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
