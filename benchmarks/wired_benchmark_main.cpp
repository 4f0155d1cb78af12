// The composition root of a benchmark that uses ports: the ports wired as in the programs.
#include <benchmark/benchmark.h>

#include "wiring/wire_lab.h"

int main(int argc, char** argv) {
  wiring::wireLab();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
