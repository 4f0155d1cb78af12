// Starting a program in place of this one, in the page. There a program file is a text that names
// one of the bundle's programs ("dmmbar"); the panel starts that program in its place, as a new
// load of the panel, and this program's workers end with the panel's old page. A file that names
// none of them is not a program this system can run. Arguments do not reach the successor.
#include <emscripten.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

extern "C" int execv(const char* path, char* const[]) {
  std::ifstream file(path);
  std::string name;
  file >> name;
  if (name.empty() || !MAIN_THREAD_EM_ASM_INT({ return labkitStartInPlace(UTF8ToString($0)); }, name.c_str())) {
    errno = ENOEXEC;
    return -1;
  }
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
