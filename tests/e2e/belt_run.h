#pragma once
// beltplant and beltctl run headless side by side, joined by a bench cable of their own, and the
// counts that each shows at the end.
#include <cstdint>
#include <string>

#include "tests/e2e/program_run.h"

namespace e2e {

struct PlantCounts {
  int small1 = 0, large1 = 0, broken1 = 0;
  int small2 = 0, large2 = 0, broken2 = 0;
  std::uint8_t atPhotocell = ' ';  // what stands at the photocell when the run ends
};

struct ControllerCounts {
  int small = 0, large = 0;
};

struct BeltPair {
  RunResult plant;
  RunResult controller;
  PlantCounts plantCounts;
  ControllerCounts controllerCounts;
  std::string plantScreen;       // the plant's "counts" snap
  std::string controllerScreen;  // the controller's final screen
};

struct BeltPairRequest {
  std::string name;             // folder and cable name
  std::string plantKeys;        // snaps "counts" on the run's summary
  std::string controllerKeys;   // ends with Esc
  std::string busyUnitNs;       // empty: the default unit
};

BeltPair runBeltPair(const BeltPairRequest& request);


}  // namespace e2e
