#pragma once
// SIGINT, SIGTERM and SIGHUP end a program through its own way out (files closed, ports and vectors
// put back), whichever presenter shows it: the first asks for the end at the next service point
// with exit code 128 + the signal; a second ends the process at once, after the emergency restore
// that a presenter may have registered.
namespace pc {

// Must use async-signal-safe calls only: it runs inside a signal handler.
using EmergencyRestore = void (*)();
void setEmergencyRestore(EmergencyRestore restore);

void installExitSignals();
void removeExitSignals();

}  // namespace pc
