# SPDX-License-Identifier: GPL-3.0-or-later
# What `make package` puts into the Debian package: both programs, the desktop entry, the icon in the
# hicolor sizes and the AppStream metainfo. Dependencies come from the libraries the programs link
# (dpkg-shlibdeps) plus the plug-ins Qt loads at run time, which no link names.

set(CAMDECK_ICON_SIZES 16 24 32 48 64 128 256 512)
add_executable(render-icon ${CMAKE_CURRENT_LIST_DIR}/render-icon.cpp)
target_link_libraries(render-icon PRIVATE Qt6::Gui Qt6::Svg)
# The metainfo's screenshot: packaging/make-screenshots.sh runs this on the sample footage.
add_executable(take-screenshot ${CMAKE_CURRENT_LIST_DIR}/take-screenshot.cpp)
target_link_libraries(take-screenshot PRIVATE camdeck_shell)

set(icon_source ${PROJECT_SOURCE_DIR}/resources/icons/camdeck.svg)
set(icon_dir ${PROJECT_BINARY_DIR}/icons)
set(icon_pngs "")
foreach(size ${CAMDECK_ICON_SIZES})
    list(APPEND icon_pngs ${icon_dir}/${size}x${size}/camdeck.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
    COMMAND render-icon ${icon_source} ${icon_dir} ${CAMDECK_ICON_SIZES}
    DEPENDS render-icon ${icon_source}
    COMMENT "Rendering the application icon")
add_custom_target(camdeck-icons ALL DEPENDS ${icon_pngs})

foreach(size ${CAMDECK_ICON_SIZES})
    install(FILES ${icon_dir}/${size}x${size}/camdeck.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_source} DESTINATION share/icons/hicolor/scalable/apps)

configure_file(${PROJECT_SOURCE_DIR}/resources/app.camdeck.camdeck.metainfo.xml
    ${PROJECT_BINARY_DIR}/app.camdeck.camdeck.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/app.camdeck.camdeck.metainfo.xml DESTINATION share/metainfo)
install(TARGETS camdeck-cli RUNTIME DESTINATION bin)

# The documents a Debian package carries: the machine-readable copyright, the changelog (a native
# package's is changelog.gz), the README the Help menu opens when no web page can be, and the manual
# pages. Compressed here with gzip -n so the package is reproducible.
set(doc_dir ${PROJECT_BINARY_DIR}/doc)
set(camdeck_docs ${doc_dir}/changelog.gz ${doc_dir}/camdeck.1.gz ${doc_dir}/camdeck-cli.1.gz)
add_custom_command(OUTPUT ${camdeck_docs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_dir}
    COMMAND gzip -9nc ${CAMDECK_CHANGELOG} > ${doc_dir}/changelog.gz
    COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/man/camdeck.1 > ${doc_dir}/camdeck.1.gz
    COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/man/camdeck-cli.1 > ${doc_dir}/camdeck-cli.1.gz
    DEPENDS ${CAMDECK_CHANGELOG} ${CMAKE_CURRENT_LIST_DIR}/man/camdeck.1 ${CMAKE_CURRENT_LIST_DIR}/man/camdeck-cli.1
    COMMENT "Compressing the changelog and the manual pages")
add_custom_target(camdeck-docs ALL DEPENDS ${camdeck_docs})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${doc_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION share/doc/camdeck)
install(FILES ${doc_dir}/camdeck.1.gz ${doc_dir}/camdeck-cli.1.gz DESTINATION share/man/man1)

# Offered for folders in the file managers' context menus (Dolphin, Caja, Nemo) rather than through a
# MimeType= line: a desktop entry that names inode/directory can become the computer's folder opener.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/file-manager/camdeck-open-folder.desktop
    DESTINATION share/kio/servicemenus)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/file-manager/camdeck.desktop DESTINATION share/file-manager/actions)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/file-manager/camdeck.nemo_action DESTINATION share/nemo/actions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME camdeck)
set(CPACK_PACKAGE_VENDOR Camdeck)
set(CPACK_PACKAGE_CONTACT "Camdeck developers <support@camdeck.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse, play and export Tesla dashcam footage")
# Debian's extended description: lines of at most 80 columns, a lone "." for an empty line.
# CPack puts the summary above it as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Camdeck lists the Recent, Saved and Sentry clips on a Tesla car's USB drive
with a month calendar, plays four or six cameras side by side and in step
with the car's telemetry, shows the drive on a map, flags and deletes videos,
exports the cameras into one movie and re-encodes footage to HEVC while
keeping the recorded files.
.
The package holds the window (camdeck) and a command-line tool (camdeck-cli)
that scans, exports, re-encodes and reads telemetry without a window.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://camdeck.app")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped by the pre-build script below, which also drops the sections a program never reads.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripBinaries.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SVG plug-in Qt loads at run time for the icons; no link names it. (The window-system plug-ins
# are in libqt6gui6, which the programs link, so dpkg-shlibdeps lists it.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
include(CPack)

# The package test: build the package, unpack it with dpkg -x and run the unpacked camdeck-cli.
add_test(NAME package.UnpacksAndRuns
    COMMAND ${CMAKE_COMMAND}
        -DCPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
        -DWORK_DIR=${PROJECT_BINARY_DIR}/package-test
        -DEXPECTED_VERSION=${PROJECT_VERSION}
        -P ${CMAKE_CURRENT_LIST_DIR}/PackageTest.cmake)
set_tests_properties(package.UnpacksAndRuns PROPERTIES TIMEOUT 600 RUN_SERIAL ON)

add_test(NAME package.ManualPageMatchesHelp
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:camdeck-cli>
        -DMAN_PAGE=${CMAKE_CURRENT_LIST_DIR}/man/camdeck-cli.1 -P ${CMAKE_CURRENT_LIST_DIR}/ManPageTest.cmake)
