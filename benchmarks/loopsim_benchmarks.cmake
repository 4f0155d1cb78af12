# The time of a full redraw of loopsim's run screen.
add_executable(loopsim_redraw_benchmark ${CMAKE_CURRENT_LIST_DIR}/loopsim_redraw.cpp)
target_link_libraries(loopsim_redraw_benchmark PRIVATE labkit_loopsim benchmark::benchmark)
