#pragma once
// The conveyor controller's interrupt driver on COM1: it counts the packages that the plant reports
// on CTS and DSR and, in automatic sorting, answers each one by setting the diverter with DTR.
#include <atomic>
#include <cstdint>
#include <optional>

namespace belt {

namespace com1 {
constexpr std::uint16_t interruptEnable = 0x3F9;
constexpr std::uint16_t modemControl = 0x3FC;
constexpr std::uint16_t modemStatus = 0x3FE;
constexpr int irqVector = 0x0C;  // IRQ4
}  // namespace com1

// The modem control values the controller writes.
namespace arm {
constexpr std::uint8_t driverOnly = 0x08;  // OUT2: lets the port drive IRQ4; DTR and RTS low
constexpr std::uint8_t up = 0x0A;          // RTS and OUT2: packages go to belt 1
constexpr std::uint8_t down = 0x0B;        // DTR, RTS and OUT2: packages go to belt 2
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
