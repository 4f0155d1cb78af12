#pragma once
// What the user sets in the dialog; kept for the whole program run, each dialog starting from it.

namespace measim {

struct Parameters {
  int resolution = 32;           // L, levels of the measuring range
  int rampLength = 10;           // R, samples of the rising part (0 ... 65535)
  int stepSamples = 50;          // S, samples between two level changes
  double sampleTime = 1.0;       // T, of the actual level
  double processConstant = 0.2;  // K, slope of the staircase, recomputed every pass
  int type2Window = 32;          // W, periods summed by instrument 2
  double type2Period = 0.01;     // T2
  double type2Unit = 0.32;       // u2, slot pitch seen by instrument 2
  double type1Tick = 0.0002;     // timer resolution of instrument 1
  double type1Unit = 0.1;        // u1, slot pitch seen by instrument 1
  double maxLevel = 31.0;        // M, the top of the measuring range
};

// The tables hold the samples 0 ... N and the ring of instrument 2 its periods.
constexpr int tableSize = 641;
constexpr int ringSize = 4096;

// N, the samples of a pass: the rise and half as much again.
int runLength(int rampLength);

}  // namespace measim
