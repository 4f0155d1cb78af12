// Calls of the Linux C library that emscripten's lacks, as the web has them: not at all. The
// printer's command, the one user of memfd_create, cannot be started from a page either, so the
// printer says so when LABKIT_PRINTER names a command; its file works. The clock's request for a
// fine timer slack (prctl) and the interrupt threads' real-time priority have no meaning in a
// browser's worker: they are refused, as a system that does not permit them refuses them.
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>

#include <cerrno>

extern "C" int memfd_create(const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}

extern "C" int prctl(int, ...) {
  errno = ENOSYS;
  return -1;
}

extern "C" int sched_setscheduler(pid_t, int, const struct sched_param*) {
  errno = EPERM;
  return -1;
}
