#pragma once
// A plant port for tests: it logs every access and answers the modem status from a controller
// model that sees the plant's pulses and sets DSR some number of status reads later.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "belt/plant_io.h"

namespace belt::testing {

class ScriptedPlantIo : public PlantIo {
 public:
  // How many status reads after a pulse the controller's answer shows: 1 = in time for the first
  // poll, 2 = between the polls, 3 = after both. 0: no controller, DSR stays as it is.
  int answerAfterReads = 1;
  std::uint8_t status = 0x00;
  std::deque<int> draws;           // package draws; 0 (small) when used up
  std::vector<int> drawRanges;
  std::vector<std::string> events;  // "mc N", "wait N", "read"
  std::function<void()> beforeRead;

  std::uint8_t readModemStatus() override {
    if (beforeRead) beforeRead();
    events.push_back("read");
    if (pendingIn > 0 && --pendingIn == 0) status = pendingStatus;
    return status;
  }

  void writeModemControl(std::uint8_t value) override {
    events.push_back("mc " + std::to_string(value));
    if (answerAfterReads > 0 && (value & 0x01)) {
      // A large package (RTS too) lifts the arm, a small one lowers it.
      pendingStatus = (value & 0x02) ? 0x00 : 0x20;
      pendingIn = answerAfterReads;
    }
  }

  void wait(int units) override { events.push_back("wait " + std::to_string(units)); }

  int random(int range) override {
    drawRanges.push_back(range);
    if (draws.empty()) return 0;
    int r = draws.front();
    draws.pop_front();
    return r;
  }

  int pulses() const {
    int n = 0;
    for (const std::string& e : events) n += e == "mc 1" || e == "mc 3";
    return n;
  }

 private:
  int pendingIn = 0;
  std::uint8_t pendingStatus = 0;
};

}  // namespace belt::testing
