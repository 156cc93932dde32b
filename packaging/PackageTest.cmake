# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package into WORK_DIR, unpacks it with dpkg -x and checks what a user would get:
# the unpacked camdeck-cli runs and tells its version, every file is in place, dependencies are declared.
# Run by ctest: cmake -DCPACK_CONFIG=... -DWORK_DIR=... -DEXPECTED_VERSION=... -P PackageTest.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack --config ${CPACK_CONFIG} -B ${WORK_DIR}/out
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${WORK_DIR}/out/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${packages}")
endif()

set(root ${WORK_DIR}/root)
execute_process(COMMAND dpkg -x ${packages} ${root} RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg -x failed: ${output}")
endif()

foreach(path usr/bin/camdeck usr/bin/camdeck-cli usr/share/applications/camdeck.desktop
        usr/share/doc/camdeck/copyright usr/share/doc/camdeck/changelog.gz usr/share/man/man1/camdeck.1.gz
        usr/share/man/man1/camdeck-cli.1.gz usr/share/kio/servicemenus/camdeck-open-folder.desktop
        usr/share/metainfo/app.camdeck.camdeck.metainfo.xml usr/share/icons/hicolor/scalable/apps/camdeck.svg
        usr/share/icons/hicolor/48x48/apps/camdeck.png usr/share/icons/hicolor/256x256/apps/camdeck.png)
    if(NOT EXISTS ${root}/${path})
        message(FATAL_ERROR "missing from the package: /${path}")
    endif()
endforeach()

# Offered for folders by the file managers' menus, never as a handler of folders: a desktop entry that
# names inode/directory becomes the computer's folder opener where no other claims it.
file(READ ${root}/usr/share/applications/camdeck.desktop entry)
if(entry MATCHES "inode/directory")
    message(FATAL_ERROR "camdeck.desktop claims inode/directory:\n${entry}")
endif()

execute_process(COMMAND ${root}/usr/bin/camdeck-cli --version
    RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE errors)
string(STRIP "${version}" version)
if(NOT result EQUAL 0 OR NOT version STREQUAL "camdeck-cli ${EXPECTED_VERSION}")
    message(FATAL_ERROR "unpacked camdeck-cli --version gave ${result}: '${version}' ${errors}")
endif()

execute_process(COMMAND dpkg-deb --field ${packages} Depends Package Version
    RESULT_VARIABLE result OUTPUT_VARIABLE fields)
foreach(needed "Package: camdeck" "Version: ${EXPECTED_VERSION}" "libqt6widgets6" "libavcodec" "libicu" "libqt6gui6")
    string(FIND "${fields}" "${needed}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the package does not declare ${needed}:\n${fields}")
    endif()
endforeach()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --explain
        ${root}/usr/share/metainfo/app.camdeck.camdeck.metainfo.xml
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the metainfo does not validate:\n${output}")
    endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "package ${packages} unpacks and runs: ${version}")
