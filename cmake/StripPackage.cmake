# Run by CPack between staging the package's files and packing them: strips
# every ELF file as Debian's own tools do, symbols and the .comment and .note
# sections (the compiler's identification, of no use in an installed binary).
if(NOT CPACK_LANSCOUT_STRIP)
  message(FATAL_ERROR "no strip program was found when the build tree was configured")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  file(READ ${file} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${CPACK_LANSCOUT_STRIP} --remove-section=.comment --remove-section=.note ${file}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not strip ${file}")
    endif()
  endif()
endforeach()
