// Oscilloscope traces as DOS text files OSC1, OSC2, ...: one "i,y" line a point.
#include <cstdio>
#include <string>

#include "iokasse/dos_files.h"
#include "iokasse/graph_screen.h"

namespace iokasse {

void saveTrace(int n, const TracePoint* points) {
  int k = 1;
  while (fileExists("OSC" + std::to_string(k))) ++k;
  std::FILE* file = std::fopen(("OSC" + std::to_string(k)).c_str(), "wb");
  if (!file) return;
  for (int i = 0; i < n; ++i) std::fprintf(file, "%d,%u\r\n", i, static_cast<unsigned>(points[i].y));
  std::fclose(file);
}

}  // namespace iokasse
