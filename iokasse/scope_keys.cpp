/*
 * Changes the scope's rate and trigger level by one key press and words its status line.
 */
#include "iokasse/scope_keys.h"

#include "pc/keyboard.h"
#include "pc/numtext.h"

namespace iokasse {
namespace {

constexpr std::uint16_t levelCount = 4096;
// 500 samples across the ten divisions of the window.
constexpr double samplesPerDivision = 50;

std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

bool applyScopeKey(ScopeSettings& s, std::uint8_t scanCode) {
  bool save = false;
  switch (scanCode) {
    case pc::scan::Up: s.triggerLevel = word(s.triggerLevel + 10); break;
    case pc::scan::Down: s.triggerLevel = word(s.triggerLevel - 10); break;
    // The division drops the part below a hundred, so the level lands on round hundreds: 2048 goes
    // up to 2100, and PgDn takes it to 1900.
    case pc::scan::PgUp: s.triggerLevel = word(s.triggerLevel / 100 * 100 + 100); break;
    case pc::scan::PgDn: s.triggerLevel = word(s.triggerLevel / 100 * 100 - 100); break;
    case pc::scan::Home: s.rate = word(s.rate + 1000); break;
    case pc::scan::End: s.rate = word(s.rate - 1000); break;
    case pc::scan::Ins: save = true; break;
    default: break;
  }
  if (s.rate < slowestScopeRate) s.rate = slowestScopeRate;
  // 65536 is a multiple of 4096, so stepping below zero wraps cleanly to the top of the range: 5 -
  // 10 is stored as 65531 and becomes 4091.
  s.triggerLevel %= levelCount;
  return save;
}

std::string scopeStatus(std::uint16_t rate) {
  double msPerDivision = samplesPerDivision * 1000 / rate;
  return "SampRate: " + pc::formatInt(rate, 4) + " Hz, Time/Div: " + pc::formatReal(msPerDivision, 0, 1) + " mS";
}

}  // namespace iokasse
