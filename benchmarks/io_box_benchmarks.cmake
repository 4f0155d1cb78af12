# The highest sampling interrupt rate that the bench box sustains in real time; its own main.
add_executable(bench_io_box_interrupts ${CMAKE_CURRENT_LIST_DIR}/io_box_interrupts.cpp)
target_link_libraries(bench_io_box_interrupts PRIVATE labkit_wiring)
# A five-second recording with key presses: samples against the box's periods; its own main.
add_executable(bench_recording_keys ${CMAKE_CURRENT_LIST_DIR}/recording_keys.cpp)
target_link_libraries(bench_recording_keys PRIVATE labkit_iokasse labkit_wiring)
# The oscilloscope's screens a second on the default bench, as the program makes them; its own main.
add_executable(bench_scope_screens ${CMAKE_CURRENT_LIST_DIR}/scope_screens.cpp)
target_link_libraries(bench_scope_screens PRIVATE labkit_iokasse labkit_wiring)
