#pragma once
// The conveyor controller's interrupt driver on COM1: it counts the packages that the plant reports
// on CTS and DSR and, in automatic sorting, answers each one by setting the diverter with DTR.
#include <atomic>
#include <cstdint>
#include <optional>

#include "ports/port_space.h"
#include "ports/uart.h"

namespace belt {

// The controller always works on COM1.
namespace com1 {
constexpr std::uint16_t base = ports::serialBase(1);
constexpr std::uint16_t interruptEnable = base + ports::uartReg::interruptEnable;
constexpr std::uint16_t modemControl = base + ports::uartReg::modemControl;
constexpr std::uint16_t modemStatus = base + ports::uartReg::modemStatus;
constexpr int irqVector = 0x0C;  // IRQ4
}  // namespace com1

// The modem control values the controller writes; OUT2 lets the port drive IRQ4.
namespace arm {
constexpr std::uint8_t driverOnly = ports::mcr::out2;
constexpr std::uint8_t up = ports::mcr::rts | ports::mcr::out2;                     // to belt 1
constexpr std::uint8_t down = ports::mcr::dtr | ports::mcr::rts | ports::mcr::out2;  // to belt 2
}  // namespace arm

namespace code {
constexpr int nothing = 0;
constexpr int smallPackage = 2;
constexpr int largePackage = 3;
}  // namespace code

constexpr std::uint16_t countLimit = 10000;

// Shared by the interrupt routine and the main loop; each field is one store.
struct Controller {
  std::atomic<std::uint8_t> sortingMode{'a'};
  std::atomic<std::uint16_t> smallCount{0};
  std::atomic<std::uint16_t> largeCount{0};
};

// Bit 0 = CTS, bit 1 = DSR.
int packageCode(std::uint8_t modemStatus);
bool automaticSorting(std::uint8_t sortingMode);

// The interrupt routine's work on one modem status: counts the package and gives the arm command
// to write, if automatic sorting answers it.
std::optional<std::uint8_t> answerPackage(Controller& controller, std::uint8_t modemStatus);

// The controller that the installed interrupt routine works on.
Controller& controller();
void modemStatusInterrupt();

// Both run with interrupts disabled and leave them enabled.
void installDriver();
void removeDriver();

}  // namespace belt
