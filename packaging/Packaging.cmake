# SPDX-License-Identifier: GPL-3.0-or-later
# What `make package` puts into the Debian package: both programs, the desktop entry, the icon in the
# hicolor sizes and the AppStream metainfo. Dependencies come from the libraries the programs link
# (dpkg-shlibdeps) plus the plug-ins Qt loads at run time, which no link names.

set(CAMDECK_ICON_SIZES 16 24 32 48 64 128 256 512)
add_executable(render-icon ${CMAKE_CURRENT_LIST_DIR}/render-icon.cpp)
target_link_libraries(render-icon PRIVATE Qt6::Gui Qt6::Svg)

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

configure_file(${PROJECT_SOURCE_DIR}/resources/app.camdeck.Camdeck.metainfo.xml
    ${PROJECT_BINARY_DIR}/app.camdeck.Camdeck.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/app.camdeck.Camdeck.metainfo.xml DESTINATION share/metainfo)
install(TARGETS camdeck-cli RUNTIME DESTINATION bin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME camdeck)
set(CPACK_PACKAGE_VENDOR Camdeck)
set(CPACK_PACKAGE_CONTACT "Camdeck <support@camdeck.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browse, play and export Tesla dashcam footage")
set(CPACK_PACKAGE_DESCRIPTION
    "Camdeck lists the Recent, Saved and Sentry clips on a Tesla car's USB drive, plays the cameras side by side and in step, flags, deletes and exports them, and re-encodes footage to HEVC while keeping the recorded files.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://camdeck.app")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window-system (xcb) and SVG plug-ins that Qt loads at run time live in these two.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6gui6, libqt6svg6")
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
