// Oscilloscope traces as DOS text files OSC1, OSC2, ...: one "i,y" line a point.
#include <cstdio>
#include <string>

#include "iokasse/dos_files.h"
#include "iokasse/graph_screen.h"
#include "pc/file_gate.h"

namespace iokasse {

TraceSave saveTrace(int n, const TracePoint* points) {
  int k = 1;
  while (fileExists("OSC" + std::to_string(k))) ++k;
  TraceSave save{"OSC" + std::to_string(k)};
  std::FILE* file = pc::openGatedStream(save.name, pc::FileUse::Create);
  if (!file) return save;
  bool written = true;
  for (int i = 0; i < n; ++i) written = std::fprintf(file, "%d,%u\r\n", i, static_cast<unsigned>(points[i].y)) > 0 && written;
  save.saved = std::fclose(file) == 0 && written;
  if (!save.saved) std::remove(save.name.c_str());
  return save;
}

}  // namespace iokasse
