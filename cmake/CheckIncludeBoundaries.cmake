# Fails when a source under src/ reaches a header it must not: Xlib (and
# Cairo's Xlib surface) outside the x11 driver, src/platform/drivers/x11/,
# or Cairo, Pango, fontconfig or gdk-pixbuf outside the window layer,
# src/platform/ui/, and the display drivers under it.
# A file reaches what it includes and what the headers of src/ it includes
# reach in turn, so a header of the window layer that brings in Cairo
# cannot be included from the skin or the controls either.
#
#   cmake -DSOURCE_DIR=<checkout> -P cmake/CheckIncludeBoundaries.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/SourceScan.cmake)

set(xlib_pattern "^(X11/|cairo-xlib)")
set(drawing_pattern "^(cairo|pango/|fontconfig/|gdk-pixbuf/)")

# The system headers a file of src/ reaches, directly or through the
# headers of src/ it includes; kept per file once worked out.
function(reached_headers file out)
  get_property(done GLOBAL PROPERTY "reach:${file}" SET)
  if(done)
    get_property(result GLOBAL PROPERTY "reach:${file}")
    set(${out} "${result}" PARENT_SCOPE)
    return()
  endif()
  # A header on the way is taken as reaching nothing, which ends cycles.
  set_property(GLOBAL PROPERTY "reach:${file}" "")
  included_names("${file}" names)
  set(result "")
  foreach(name IN LISTS names)
    if(EXISTS "${SOURCE_DIR}/src/${name}")
      reached_headers("${SOURCE_DIR}/src/${name}" nested)
      foreach(n IN LISTS nested)
        list(APPEND result "${n} (through ${name})")
      endforeach()
    else()
      list(APPEND result "${name}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "reach:${file}" "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cc" "${SOURCE_DIR}/src/*.cpp")
set(problems "")
foreach(file IN LISTS sources)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  string(REGEX MATCH "^src/platform/drivers/x11/" in_x11 "${rel}")
  string(REGEX MATCH "^src/platform/(ui|drivers)/" in_ui "${rel}")
  reached_headers("${file}" reached)
  foreach(header IN LISTS reached)
    if(NOT in_x11 AND header MATCHES "${xlib_pattern}")
      list(APPEND problems "${rel}: includes ${header}, which only src/platform/drivers/x11/ may")
    elseif(NOT in_ui AND header MATCHES "${drawing_pattern}")
      list(APPEND problems "${rel}: includes ${header}, which only src/platform/ui/ and src/platform/drivers/ may")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
finish_source_check("include boundaries" "${problems}" ${count})
