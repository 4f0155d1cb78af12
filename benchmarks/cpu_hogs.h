#pragma once
// A busy loop on every CPU this process may run on, in processes of their own at normal priority,
// for figures "with a CPU hog on every core". They are killed when the record goes.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

class CpuHogs {
 public:
  explicit CpuHogs(bool on) {
    if (!on) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &allowed)) continue;
      pid_t pid = fork();
      if (pid == 0) spinOn(cpu);
      if (pid > 0) hogs_.push_back(pid);
    }
  }

  ~CpuHogs() {
    for (pid_t pid : hogs_) kill(pid, SIGKILL);
    for (pid_t pid : hogs_) waitpid(pid, nullptr, 0);
  }

  CpuHogs(const CpuHogs&) = delete;
  CpuHogs& operator=(const CpuHogs&) = delete;

 private:
  [[noreturn]] static void spinOn(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    volatile unsigned long turns = 0;
    for (;;) turns = turns + 1;
  }

  std::vector<pid_t> hogs_;
};
