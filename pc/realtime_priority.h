#pragma once
// Real-time priority for a thread that sleeps until an event and then runs an interrupt routine,
// so that the routine starts within microseconds even when every core is busy with other work.
// Only for threads that sleep between events, never for one that spins: the kernel's real-time
// throttling is left as the system has it. Where the system permits none (RLIMIT_RTPRIO 0 and no
// CAP_SYS_NICE) the thread keeps its normal priority and nothing is said.
namespace pc {

void takeRealtimePriority();

// For the program's thread, at normal priority, while it has interrupts disabled: it runs at the
// interrupt thread's priority until it enables them again, so that the host cannot hold it up halfway through while
// a routine waits for it (a PC does nothing else between its cli and sti). True when raised.
bool raiseWhileInterruptsAreDisabled();
void lowerToNormalPriority();

}  // namespace pc
