# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the files are staged: strips the two programs of their symbols and of the .comment
# and .note sections, which nothing at run time reads (as dh_strip does).
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
if(NOT programs)
    file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/*)
endif()
foreach(program ${programs})
    execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note ${program}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "strip failed on ${program}")
    endif()
endforeach()
