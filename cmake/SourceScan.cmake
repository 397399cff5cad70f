# What the checks of src/ share (CheckLayers.cmake, CheckIncludeBoundaries.cmake):
# reading a file's #include lines, and how a check ends.

# The names a file's #include lines give, in order ("a/b.h" and <a/b.h> alike).
function(included_names file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Fails with the problems, one a line; else says how many files `check` read.
function(finish_source_check check problems count)
  if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
  message(STATUS "${check}: ${count} files of src/ checked")
endfunction()
