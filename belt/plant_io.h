#pragma once
// What the plant takes from outside its screen and keyboard: the serial port's modem lines, the
// busy-wait clock and the package draw. The program joins it to the port layer; tests script it.
#include <cstdint>

namespace belt {

class PlantIo {
 public:
  virtual ~PlantIo() = default;
  virtual std::uint8_t readModemStatus() = 0;
  virtual void writeModemControl(std::uint8_t value) = 0;
  // Busy-waits this many units; nothing when units < 1.
  virtual void wait(int units) = 0;
  // A uniformly drawn integer 0 .. range - 1, and 0 when range < 1.
  virtual int random(int range) = 0;
};

}  // namespace belt
