#pragma once
// The screens that drive the D/A converters: the two-channel sine generator, the echo delay line
// and the square-wave test.
#include <cstdint>
#include <optional>

namespace iokasse {

// What the generator's keys change: the two frequencies in Hz and the zoom of the picture.
struct GeneratorSettings {
  int frequency0 = 100;
  int frequency1 = 1000;
  int zoom = 1;  // index into the times per division
};

constexpr int zoomSteps = 7;
// Milliseconds per division of the generator's picture.
double timePerDivision(int zoom);
// World units of the picture per sample.
int unitsPerSample(int zoom);

// A, Z, S, X, D or C, in upper case; other keys change nothing. A frequency the generator cannot
// make leaves the setting as it was and is returned.
std::optional<int> applyGeneratorKey(GeneratorSettings& s, char key);

constexpr int echoDelayStep = 10;
// Z and A on the echo delay in samples; the ring of the echo holds every delay from 0 up to a
// step short of its length.
int steppedEchoDelay(int delay, char key);

void runSineGenerator();
void runEcho();
void runDacTest();

}  // namespace iokasse
