#pragma once
// The plant's lines on a real port of the port layer, with the PC's busy-wait clock and the
// unseeded generator (every program start draws the same packages).
#include <cstdint>

#include "belt/plant_io.h"
#include "pc/clock.h"

namespace belt {

class PortPlantIo : public PlantIo {
 public:
  explicit PortPlantIo(std::uint16_t base) : base_(base) {}

  std::uint8_t readModemStatus() override;
  void writeModemControl(std::uint8_t value) override;
  void wait(int units) override;
  int random(int range) override;

 private:
  std::uint16_t base_;
  pc::Random generator_;
};

}  // namespace belt
