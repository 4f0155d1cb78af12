# beltctl's answer time on a bench cable and the share of packages sorted right per model and per
# plant delay; the program starts the beltctl built next to it.
add_executable(bench_belt_sorting ${CMAKE_CURRENT_LIST_DIR}/belt_sorting.cpp)
target_link_libraries(bench_belt_sorting PRIVATE labkit_belt labkit_wired_benchmark_main)
add_dependencies(bench_belt_sorting beltctl)
