# SPDX-License-Identifier: GPL-3.0-or-later
# Every string the code and the interface files show has a finished translation in TS_FILE: a copy of
# it is brought up to date with lupdate, then lrelease must find nothing unfinished or untranslated.
# Run by ctest: cmake -DLUPDATE=... -DLRELEASE=... -DTS_FILE=... -DSOURCE_DIR=... -DWORK_DIR=... -P ...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(name ${TS_FILE} NAME)
file(COPY ${TS_FILE} DESTINATION ${WORK_DIR})
execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none src resources -ts ${WORK_DIR}/${name}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE updated ERROR_VARIABLE updated)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${updated}")
endif()
execute_process(COMMAND ${LRELEASE} ${WORK_DIR}/${name} -qm ${WORK_DIR}/check.qm
    RESULT_VARIABLE result OUTPUT_VARIABLE released ERROR_VARIABLE released)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lrelease failed:\n${released}")
endif()
if(NOT released MATCHES "and 0 unfinished" OR released MATCHES "untranslated")
    message(FATAL_ERROR "${name} is not complete (run `make translations` and translate what it adds):\n"
        "${updated}\n${released}")
endif()
message(STATUS "${name}: every string translated\n${released}")
