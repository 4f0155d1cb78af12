# Benchmarks of the port layer and the bench cables.
foreach(name cable_latency cable_throughput ports_register_access)
  add_executable(bench_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE labkit_wired_benchmark_main)
endforeach()
