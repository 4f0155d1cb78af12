#include "pc/realtime_priority.h"

#include <sched.h>
#include <sys/resource.h>

namespace pc {
namespace {

// Modest: below the kernel's own interrupt threads (50) and anything a lab PC runs in real time.
constexpr rlim_t interruptPriority = 10;

int permittedPriority() {
  rlim_t priority = interruptPriority;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur >= 1 && limit.rlim_cur < priority)
    priority = limit.rlim_cur;
  return static_cast<int>(priority);
}

}  // namespace

// Pid 0 is this thread alone; a process it might start gets the normal priority back.
bool takeRealtimePriority() {
  static const int priority = permittedPriority();
  sched_param param{};
  param.sched_priority = priority;
  return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

void lowerToNormalPriority() {
  sched_param param{};
  sched_setscheduler(0, SCHED_OTHER, &param);
}

}  // namespace pc
