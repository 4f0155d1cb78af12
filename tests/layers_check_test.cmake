# cmake -DCHECK=layers_check.cmake -DWORK_DIR=... -P layers_check_test.cmake: the layer check on a
# small tree of its own must name each include that its table forbids, and a folder it lacks.
cmake_minimum_required(VERSION 3.25)
set(tree ${WORK_DIR}/layers_tree)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/docs/design.md "| folder | may include |\n|---|---|\n| `low/` | `low/` |\n| `high/` | `low/` `high/` `other/one.h` |\n| `other/` | `other/` |\n\nafter the table\n| `stray/` | `low/` `high/` |\n")
file(WRITE ${tree}/low/a.h "#include \"low/b.h\"\n#include \"high/c.h\"\n")
file(WRITE ${tree}/high/c.cpp "#include \"low/a.h\"\n#include \"other/one.h\"\n#include \"other/two.h\"\n#include \"d.h\"\n")
file(WRITE ${tree}/high/sub/e.cpp "#include \"other/two.h\"\n")
file(WRITE ${tree}/stray/f.cpp "int f;\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK} RESULT_VARIABLE failed ERROR_VARIABLE said)
string(REGEX MATCHALL "[a-z/]+\\.(h|cpp): [^\n]+" faults "${said}")
set(expected "high/c.cpp: other/two.h" "high/sub/e.cpp: other/two.h" "low/a.h: high/c.h"
             "stray/f.cpp: its folder is not in the layer table")
if(NOT failed OR NOT faults STREQUAL expected)
  message(FATAL_ERROR "the layer check said:\n${said}\nexpected the faults: ${expected}")
endif()
