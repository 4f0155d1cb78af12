#pragma once
// Starting another program in place of this one, as a DOS program hands over to its successor.
#include <string>
#include <vector>

namespace pc {

// Why the program could not be started, as DOS numbers and names it.
struct StartFailure {
  int dosError = 0;
  std::string message;
};

// Looks the program up as DOS would (the case of its name does not matter; a directory part is
// taken as written), runs the program's cleanups, closes the presenter and replaces this process
// with the program, giving it args. Returns only when that fails:
//    2 "File not found"          no file of that name
//    5 "Path/File access error"  not a file that may be run
//    4 "Too many files"          no room to start it (memory, open files, argument space)
//   11 "Invalid format"          not a program this system can run
// Failures found before the hand-over leave the program as it was. A failure of the hand-over
// itself comes after the cleanups; the presenter is then opened again over the same screen, so
// that the message can be shown, and the program should end after showing it.
[[nodiscard]] StartFailure startInPlace(const std::string& path, const std::vector<std::string>& args);

}  // namespace pc
