#pragma once
// One run of the conveyor plant. The belts live in the text screen: every step moves the screen
// cells and reads back the item that has reached the photocell, so what is shown is what is sorted.
// The run takes the whole 80x25 screen.
#include <cstdint>
#include <string>

#include "belt/belt_speed.h"
#include "belt/model_parameters.h"
#include "belt/plant_io.h"
#include "ports/uart.h"

namespace belt {

namespace item {
constexpr std::uint8_t smallPackage = 254;  // ■
constexpr std::uint8_t largePackage = 221;  // ▌
constexpr std::uint8_t broken = '?';
constexpr std::uint8_t stripe = '_';
constexpr std::uint8_t blank = ' ';
constexpr std::uint8_t photocellEmpty = 9;  // ○
}  // namespace item

enum class Diverter { ToBelt1, ToBelt2, MovingToBelt1, MovingToBelt2 };

// Wide enough for a run of days at full speed, as the 12-character fields on the screen are.
struct BeltCounts {
  std::int64_t small1 = 0;
  std::int64_t large1 = 0;
  std::int64_t broken1 = 0;
  std::int64_t small2 = 0;
  std::int64_t large2 = 0;
  std::int64_t broken2 = 0;
  bool operator==(const BeltCounts&) const = default;
};

struct PlantRun {
  PlantIo& io;
  const ModelParameters& params;

  BeltSpeed speed{};
  bool power = false;
  Diverter diverter = Diverter::ToBelt1;
  std::uint8_t photocellSignal = 0;  // DTR alone for a small package, DTR and RTS for a large one
  std::uint8_t controlShadow = 0;    // the byte last written to the modem control register
  std::uint8_t modemStatus = 0;
  std::uint8_t surfaceA = item::blank;  // the two stripe characters, swapped at every step
  std::uint8_t surfaceB = item::stripe;
  std::int16_t gapCountdown = 0;
  std::uint8_t itemAtPhotocell = item::stripe;
  std::uint8_t itemLeavingPhotocell = item::blank;
  BeltCounts counts{};
  std::uint8_t lastKey = ' ';
  std::uint8_t normalAttr = 0x07;
  std::uint8_t highlightAttr = 0x04;
};

constexpr std::uint8_t ctrlC = 3;
constexpr std::uint8_t esc = 27;

// The power line at (1, 20); both texts are 32 characters.
std::string powerLine(bool powerOn);

// Everything of the run start below the titles: photocell attributes, power line, modem control
// low, delay, stripes, diverter and photocell, counters and the item state. The screen must have
// been cleared before.
void startRun(PlantRun& run);

// Steps until Esc is the last key read. Ctrl-C ends the program at once (pc::exitProgram).
void runPlant(PlantRun& run);

// One step, including the polls and, while the belts stand, the wait for power or Esc.
void stepPlant(PlantRun& run);

void firstPoll(PlantRun& run);
void secondPoll(PlantRun& run);

}  // namespace belt
