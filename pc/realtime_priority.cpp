#include "pc/realtime_priority.h"

#include <sched.h>
#include <sys/resource.h>

namespace pc {
namespace {

// Modest: below the kernel's own interrupt threads (50) and anything a lab PC runs in real time.
constexpr rlim_t interruptPriority = 10;

}  // namespace

void takeRealtimePriority() {
  rlim_t priority = interruptPriority;
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur >= 1 && limit.rlim_cur < priority)
    priority = limit.rlim_cur;
  sched_param param{};
  param.sched_priority = static_cast<int>(priority);
  // Pid 0 is this thread alone; a process it might start gets the normal priority back.
  sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
}

}  // namespace pc
