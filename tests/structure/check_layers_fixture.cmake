# The layer check on a small tree of its own (fixture/): it must name the
# three includes there that point up or sideways, and nothing else.
#
#   cmake -DCHECK=<CheckLayers.cmake> -DFIXTURE=<fixture dir> -P check_layers_fixture.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with includes that point up:\n${out}${said}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " said "${said}")
set(expected
  "src/discovery/up.cc: includes app/program.h, but app (layer 6) is not below discovery (layer 3)"
  "src/storage/sideways.cc: includes mainwindow/window.h, but mainwindow (layer 5) is not below storage (layer 5)"
  "src/platform/ui/knows_driver.cc: includes platform/drivers/x11/driver.h, but platform/drivers (layer 2) is not below platform/ui (layer 2)")
foreach(line IN LISTS expected)
  string(FIND "${said}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing: ${line}\nit said: ${said}")
  endif()
endforeach()
string(REGEX MATCHALL "src/[^ ]+: includes" problems "${said}")
list(LENGTH problems count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected 3 problems, it named ${count}: ${said}")
endif()
