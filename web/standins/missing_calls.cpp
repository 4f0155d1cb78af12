// Calls of the Linux C library that emscripten's lacks, as the web has them: not at all. The
// printer's command, the one user of memfd_create, cannot be started from a page either, so the
// printer says so when LABKIT_PRINTER names a command; its file works.
#include <sys/mman.h>

#include <cerrno>

extern "C" int memfd_create(const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}
