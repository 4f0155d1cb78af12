# The time of one dmmbar reading against the line limit, with a meter of its own on the cable.
add_executable(bench_meter_reading ${CMAKE_CURRENT_LIST_DIR}/meter_reading.cpp)
target_link_libraries(bench_meter_reading PRIVATE labkit_meter labkit_wired_benchmark_main)
