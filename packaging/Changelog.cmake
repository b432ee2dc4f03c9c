# The Debian changelog is kept by hand; its newest entry must be this
# version, and its date is the release date that the AppStream metadata shows.
set(VK_DEBIAN_REVISION 1)
set(VK_PACKAGE_VERSION ${PROJECT_VERSION}-${VK_DEBIAN_REVISION})

file(STRINGS ${VK_PACKAGING_DIR}/changelog changelog_heading LIMIT_COUNT 1)
if(NOT changelog_heading MATCHES "^${VK_PACKAGE_NAME} \\(${VK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${changelog_heading}\": add an entry for "
                      "version ${VK_PACKAGE_VERSION} on top")
endif()

# The first trailer line: " -- Name <address>  Sat, 12 Dec 2026 18:00:00 +0000".
file(STRINGS ${VK_PACKAGING_DIR}/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in \"${changelog_trailer}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month_index)
math(EXPR month "${month_index} + 1")
string(LENGTH "${day}" day_digits)
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
set(VK_RELEASE_DATE ${year}-${month}-${day})
