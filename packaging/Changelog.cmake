# SPDX-License-Identifier: GPL-3.0-or-later
# The one changelog, packaging/changelog (Debian's format), is the source of the version (read before
# project()), the AppStream releases and the package's changelog.gz. Sets CAMDECK_CHANGELOG_VERSION and
# CAMDECK_METAINFO_RELEASES.

set(CAMDECK_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CAMDECK_CHANGELOG})
file(STRINGS ${CAMDECK_CHANGELOG} camdeck_changelog_lines)

set(camdeck_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(CAMDECK_CHANGELOG_VERSION "")
set(CAMDECK_METAINFO_RELEASES "")
set(camdeck_entry_version "")
foreach(line IN LISTS camdeck_changelog_lines)
    if(line MATCHES "^camdeck \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
        set(camdeck_entry_version ${CMAKE_MATCH_1})
        if(NOT CAMDECK_CHANGELOG_VERSION)
            set(CAMDECK_CHANGELOG_VERSION ${camdeck_entry_version})
        endif()
    elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        set(day ${CMAKE_MATCH_1})
        list(FIND camdeck_months ${CMAKE_MATCH_2} month)
        math(EXPR month "${month} + 1")
        if(month LESS 10)
            set(month 0${month})
        endif()
        if(day LESS 10)
            set(day 0${day})
        endif()
        string(APPEND CAMDECK_METAINFO_RELEASES
            "    <release version=\"${camdeck_entry_version}\" date=\"${CMAKE_MATCH_3}-${month}-${day}\"/>\n")
    endif()
endforeach()
if(NOT CAMDECK_CHANGELOG_VERSION)
    message(FATAL_ERROR "${CAMDECK_CHANGELOG} names no version on its first entry")
endif()
string(STRIP "${CAMDECK_METAINFO_RELEASES}" CAMDECK_METAINFO_RELEASES)
