#pragma once
// Real-time priority for a thread that sleeps until an event and then runs an interrupt routine,
// so that the routine starts within microseconds even when every core is busy with other work; and
// for the program's thread while it has interrupts disabled, so that the host cannot hold it up
// halfway through while a routine waits for it (a PC does nothing else between its cli and sti).
// Never for a thread that spins otherwise: the kernel's real-time throttling is left as the system
// has it. Where the system permits none (RLIMIT_RTPRIO 0 and no CAP_SYS_NICE) the thread keeps its
// normal priority and nothing is said.
namespace pc {

// True when the calling thread has taken it.
bool takeRealtimePriority();
void lowerToNormalPriority();

}  // namespace pc
