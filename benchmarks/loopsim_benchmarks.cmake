# The time of a full redraw of loopsim's run screen; the program has its own main.
add_executable(bench_loopsim_redraw ${CMAKE_CURRENT_LIST_DIR}/loopsim_redraw.cpp)
target_link_libraries(bench_loopsim_redraw PRIVATE labkit_loopsim benchmark::benchmark)
