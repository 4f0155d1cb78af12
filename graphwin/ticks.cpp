/*
 * Picks power-of-ten tick distances and prints them for the scale labels.
 */
#include "graphwin/ticks.h"

#include "pc/numtext.h"

namespace graphwin {
namespace {

constexpr int maxRounds = 1000;  // the searches give up rather than loop on odd ranges

}  // namespace

long long xTickSamples(int samples) {
  long long k = 1;
  for (int round = 0; round < maxRounds && k * 120 < samples; ++round) k *= 10;
  return k;
}

// Finds the power of ten at or above largest, then steps down: 3 gives 10, then 1, and as 4 * 1
// exceeds 3, 0.1.
double yTickStep(double largest) {
  double s = 1;
  for (int round = 0; round < maxRounds && s > largest; ++round) s /= 10;
  for (int round = 0; round < maxRounds && s < largest; ++round) s *= 10;
  s /= 10;
  if (4 * s > largest) s /= 10;
  return s;
}

std::string formatTickStep(double step) {
  // The added 1e-10 keeps the zeros from being trimmed: 0.1 prints as 0.1000000001 and is cut to
  // 0.1000000.
  std::string text = pc::formatReal(step + 0.0000000001, 0, 10);
  std::size_t point = text.find('.');
  if (point != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    if (text.size() > point + 8) text.resize(point + 8);
  }
  if (text.find_first_not_of("0.") == std::string::npos) text += '*';
  return text;
}

}  // namespace graphwin
