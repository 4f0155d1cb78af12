# cmake -DSOURCE_DIR=... -P layers_check.cmake: fails when ports/ includes anything of bench/, or
# bench/ anything of ports/ beyond the line interfaces (what lies behind a port is wired above
# both, in wiring/), or when a benchmark includes a header of the tests.
cmake_minimum_required(VERSION 3.25)
set(line_interfaces ports/serial_line.h ports/parallel_line.h ports/open_result.h)

function(includes_of folder prefix result)
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  set(found)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^#include \"${prefix}/")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      list(APPEND found "${name}:${header}")
    endforeach()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

set(faults)
includes_of(ports bench from_ports)
list(APPEND faults ${from_ports})
includes_of(bench ports from_bench)
foreach(entry ${from_bench})
  string(REGEX REPLACE "^[^:]+:" "" header "${entry}")
  if(NOT header IN_LIST line_interfaces)
    list(APPEND faults ${entry})
  endif()
endforeach()

includes_of(benchmarks tests from_benchmarks)
list(APPEND faults ${from_benchmarks})

if(faults)
  list(JOIN faults "\n  " listing)
  message(FATAL_ERROR "includes across the layers:\n  ${listing}")
endif()
