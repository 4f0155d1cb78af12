#pragma once
// Converter readings as dots on a gridded graph: a voltage against a current, channel 0 over ten
// seconds, and the D/A converters' lowest values read back with the error magnified.
namespace iokasse {

void runOhmsLaw();
void runVoltageGraph();
void runAnalogTest();

// The reading of the 12-bit converter on the graphs' 0..4 V scale.
double graphVolts(int reading);
// The analog test's error dot: the difference between written and read value, 128 times.
double magnifiedError(int written, int read);

}  // namespace iokasse
