# The release this tree builds, read from the newest entry of the Debian
# changelog (data/debian/changelog), which is where a release is written
# down. Sets
#   LANSCOUT_RELEASE_DATE      YYYY-MM-DD, for the manual pages and the AppStream data
#   LANSCOUT_DEBIAN_REVISION   the part after the dash of the package version
# and stops with an error when the entry's version is not the project's.
set(changelog ${CMAKE_SOURCE_DIR}/data/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} entry_head LIMIT_COUNT 1 REGEX "^lanscout \\(")
file(STRINGS ${changelog} entry_trailer LIMIT_COUNT 1 REGEX "^ -- ")
if(NOT entry_head MATCHES "^lanscout \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "${changelog}: the first line must read 'lanscout (VERSION-REVISION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${changelog}: the newest entry is version ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}: add an entry for this release")
endif()
set(LANSCOUT_DEBIAN_REVISION ${CMAKE_MATCH_2})
if(NOT entry_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${changelog}: the newest entry's trailer has no date of the form 'Sat, 12 Dec 2026 ...'")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "${changelog}: unknown month '${CMAKE_MATCH_2}' in the newest entry's date")
endif()
math(EXPR release_month "${month_index} + 1")
if(release_month LESS 10)
  set(release_month 0${release_month})
endif()
if(release_day LESS 10)
  set(release_day 0${release_day})
endif()
set(LANSCOUT_RELEASE_DATE ${release_year}-${release_month}-${release_day})
