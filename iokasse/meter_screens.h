#pragma once
// The timer meters: frequency over a gate time, a running pulse count, period, phase, and the
// humidity sensor's frequency as percent.
namespace iokasse {

void runFrequencyCounter();
void runPulseCounter();
void runPeriodMeter();
void runPhaseMeter();
void runHumidityMeter();

}  // namespace iokasse
