#pragma once
// The oscilloscope's settings and what its cursor keys do to them.
#include <cstdint>
#include <string>

namespace iokasse {

struct ScopeSettings {
  std::uint16_t rate = 20000;  // Hz
  std::uint16_t triggerLevel = 2048;  // converter counts
};

constexpr std::uint16_t slowestScopeRate = 1000;

// Applies the extended key with that scan code; true when it asks for the trace to be saved.
bool applyScopeKey(ScopeSettings& settings, std::uint8_t scanCode);

// "SampRate: 20000 Hz, Time/Div: 2.5 mS"
std::string scopeStatus(std::uint16_t rate);

}  // namespace iokasse
