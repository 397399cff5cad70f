# Fails when a source under src/ includes a header of a library above its
# own: the libraries are layers, and an include may only point down (or
# sideways, where the table below allows it).
#
#   layer 0  platform/kernel
#   layer 1  support
#   layer 2  platform/ui, platform/drivers, platform/controls, platform/network,
#            platform/accessibility
#   layer 3  discovery, layout
#   layer 4  skin
#   layer 5  storage, mainwindow
#   layer 6  app
#
# Sideways, within a layer: the drivers, the controls and the accessibility
# bridge build on the window layer (the bridge also describes the controls),
# and the main window's action uses My Storage. Nothing else: the
# window layer knows no driver, My Storage no main window.
#
#   cmake -DSOURCE_DIR=<checkout> -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/SourceScan.cmake)

set(layers
  "platform/kernel=0" "support=1"
  "platform/ui=2" "platform/drivers=2" "platform/controls=2" "platform/network=2"
  "platform/accessibility=2"
  "discovery=3" "layout=3" "skin=4" "storage=5" "mainwindow=5" "app=6")
set(sideways "platform/drivers>platform/ui" "platform/controls>platform/ui" "platform/accessibility>platform/ui"
  "platform/accessibility>platform/controls" "mainwindow>storage")

# The layer of a library, or "" when it is in none.
function(rank_of lib out)
  set(rank "")
  foreach(entry IN LISTS layers)
    if(entry MATCHES "^${lib}=([0-9]+)$")
      set(rank ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

# The library a path below src/ belongs to: the first two parts under
# platform/, else the first part.
function(library_of path out)
  string(REGEX MATCH "^platform/[^/]+" lib "${path}")
  if(NOT lib)
    string(REGEX MATCH "^[^/]+" lib "${path}")
  endif()
  set(${out} "${lib}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cc"
     "${SOURCE_DIR}/src/*.cpp")
set(problems "")
foreach(rel IN LISTS sources)
  library_of("${rel}" from)
  rank_of("${from}" from_rank)
  if(from_rank STREQUAL "")
    list(APPEND problems "src/${rel}: ${from} is in no layer (add it to cmake/CheckLayers.cmake)")
    continue()
  endif()
  included_names("${SOURCE_DIR}/src/${rel}" names)
  foreach(name IN LISTS names)
    if(NOT EXISTS "${SOURCE_DIR}/src/${name}")
      continue()  # a system header
    endif()
    library_of("${name}" to)
    rank_of("${to}" to_rank)
    if(to STREQUAL from OR to_rank STREQUAL "" OR to_rank LESS from_rank)
      continue()
    endif()
    if(to_rank EQUAL from_rank AND "${from}>${to}" IN_LIST sideways)
      continue()
    endif()
    list(APPEND problems
         "src/${rel}: includes ${name}, but ${to} (layer ${to_rank}) is not below ${from} (layer ${from_rank})")
  endforeach()
endforeach()

list(LENGTH sources count)
finish_source_check("layers" "${problems}" ${count})
