# iokasse's measuring screens on the bench I/O box.
add_executable(e2e_iokasse_screens iokasse_screens_test.cpp)
target_link_libraries(e2e_iokasse_screens PRIVATE labkit_e2e_support GTest::gtest_main)
target_compile_definitions(e2e_iokasse_screens PRIVATE LABKIT_IOKASSE="$<TARGET_FILE:iokasse>"
                                                       LABKIT_E2E_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
add_dependencies(e2e_iokasse_screens iokasse)
gtest_discover_tests(e2e_iokasse_screens WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 30
                     PROPERTIES TIMEOUT 120)
