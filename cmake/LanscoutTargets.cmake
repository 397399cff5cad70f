# Helpers shared by the folders' CMakeLists.

# lanscout_library(name SOURCES ... [DEPS ...])
# A static library of one source folder; sources include each other as
# "folder/header.h" from src/.
function(lanscout_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE lanscout_warnings)
endfunction()

# lanscout_test(name SOURCES ... [DEPS ...] [LABELS ...])
# A GoogleTest executable whose cases are registered with CTest one by one.
function(lanscout_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main lanscout_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    LANSCOUT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LANSCOUT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(props "")
  if(ARG_LABELS)
    set(props PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${props})
endfunction()

# lanscout_program(name SOURCES ... [DEPS ...] [OUTPUT_DIR dir])
# A program of ours (benchmark, fuzz target, helper) that includes from src/
# and tests/, built into `dir` of the build tree when given.
function(lanscout_program name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lanscout_warnings)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  if(ARG_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${ARG_OUTPUT_DIR})
  endif()
endfunction()

# lanscout_add_subfolders(dir)
# Adds every folder of `dir` that has a CMakeLists, in name order.
function(lanscout_add_subfolders dir)
  file(GLOB subfolders LIST_DIRECTORIES true ${dir}/*)
  list(SORT subfolders)
  foreach(sub IN LISTS subfolders)
    if(IS_DIRECTORY ${sub} AND EXISTS ${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()
