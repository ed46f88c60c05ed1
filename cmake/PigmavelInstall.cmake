# What `cmake --install` puts on a system, and the .deb that CPack builds from the same rules:
# the programs, the desktop entry, icons, AppStream metadata, man pages, and the libraries
# with their headers and a CMake package config (find_package(Pigmavel) -> Pigmavel::core,
# Pigmavel::inverse, Pigmavel::paint).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PIGMAVEL_APP_ID io.github.pigmavel.Pigmavel)
set(PIGMAVEL_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(PIGMAVEL_GENERATED_DATA_DIR ${PROJECT_BINARY_DIR}/data)

# Programs. The window exists only when Qt is built. Both need only system libraries, so
# they carry no run path once installed.
set(pigmavel_programs pigmavel-convert)
if(TARGET pigmavel)
    list(APPEND pigmavel_programs pigmavel)
endif()
set_target_properties(${pigmavel_programs} PROPERTIES INSTALL_RPATH "")
install(TARGETS ${pigmavel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Desktop entry, AppStream metadata and icons: the 32 px icon is the window's own MAINICON.
install(FILES ${PIGMAVEL_DATA_DIR}/applications/${PIGMAVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PIGMAVEL_DATA_DIR}/metainfo/${PIGMAVEL_APP_ID}.metainfo.xml.in
               ${PIGMAVEL_GENERATED_DATA_DIR}/${PIGMAVEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PIGMAVEL_GENERATED_DATA_DIR}/${PIGMAVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PIGMAVEL_DATA_DIR}/icons/mainicon-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME ${PIGMAVEL_APP_ID}.png)
foreach(size 16 48 64 128)
    install(FILES ${PIGMAVEL_DATA_DIR}/icons/hicolor/${size}x${size}/${PIGMAVEL_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PIGMAVEL_DATA_DIR}/icons/hicolor/scalable/${PIGMAVEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages and the package's documents, compressed as Debian wants them; gzip -n keeps the
# bytes free of time stamps, so rebuilding gives the same package.
find_program(PIGMAVEL_GZIP gzip REQUIRED)
set(pigmavel_compressed_docs)
function(pigmavel_gzip_doc source name)
    set(plain ${PIGMAVEL_GENERATED_DATA_DIR}/${name})
    configure_file(${source} ${plain} @ONLY)
    add_custom_command(OUTPUT ${plain}.gz
                       COMMAND ${PIGMAVEL_GZIP} -9 -n -c ${plain} > ${plain}.gz
                       DEPENDS ${plain} ${source}
                       COMMENT "Compressing ${name}")
    set(pigmavel_compressed_docs ${pigmavel_compressed_docs} ${plain}.gz PARENT_SCOPE)
endfunction()
pigmavel_gzip_doc(${PIGMAVEL_DATA_DIR}/man/pigmavel.1 pigmavel.1)
pigmavel_gzip_doc(${PIGMAVEL_DATA_DIR}/man/pigmavel-convert.1 pigmavel-convert.1)
pigmavel_gzip_doc(${PIGMAVEL_DATA_DIR}/debian/changelog.in changelog)
# The README: the man pages point to it for measured figures (time, memory), kept in one place.
pigmavel_gzip_doc(${PROJECT_SOURCE_DIR}/README.md README.md)
add_custom_target(pigmavel_docs ALL DEPENDS ${pigmavel_compressed_docs})
install(FILES ${PIGMAVEL_GENERATED_DATA_DIR}/pigmavel.1.gz
              ${PIGMAVEL_GENERATED_DATA_DIR}/pigmavel-convert.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PIGMAVEL_DATA_DIR}/debian/copyright ${PIGMAVEL_GENERATED_DATA_DIR}/changelog.gz
              ${PIGMAVEL_GENERATED_DATA_DIR}/README.md.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pigmavel)

# The libraries for other programs: find_package(Pigmavel) gives Pigmavel::core (the colour
# model, with the run-time layer Pigmavel::rtl under it), Pigmavel::inverse and Pigmavel::paint
# (the painter's wheel, harmonies, mixes and palettes), and Pigmavel::capi, the C interface
# capi/pigmavel.h over all of them. Their headers
# keep their folders under include/pigmavel, so includes read as they do here.
set_target_properties(pigmavel_rtl PROPERTIES EXPORT_NAME rtl)
set_target_properties(pigmavel_core PROPERTIES EXPORT_NAME core)
set_target_properties(pigmavel_inverse PROPERTIES EXPORT_NAME inverse)
set_target_properties(pigmavel_paint PROPERTIES EXPORT_NAME paint)
set_target_properties(pigmavel_capi PROPERTIES EXPORT_NAME capi)
install(TARGETS pigmavel_rtl pigmavel_core pigmavel_inverse pigmavel_paint pigmavel_capi
        EXPORT PigmavelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Only the headers of the public API; add a new one here when a library gains it.
install(FILES ${PROJECT_SOURCE_DIR}/src/rtl/Errors.hpp
              ${PROJECT_SOURCE_DIR}/src/rtl/NumberText.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pigmavel/rtl)
install(FILES ${PROJECT_SOURCE_DIR}/src/color/ColorBatch.hpp
              ${PROJECT_SOURCE_DIR}/src/color/ColorCube.hpp
              ${PROJECT_SOURCE_DIR}/src/color/ColorError.hpp
              ${PROJECT_SOURCE_DIR}/src/color/RybAmounts.hpp
              ${PROJECT_SOURCE_DIR}/src/color/TColor.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pigmavel/color)
install(FILES ${PROJECT_SOURCE_DIR}/src/inverse/RgbToRyb.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pigmavel/inverse)
install(FILES ${PROJECT_SOURCE_DIR}/src/paint/AmountText.hpp
              ${PROJECT_SOURCE_DIR}/src/paint/Harmony.hpp
              ${PROJECT_SOURCE_DIR}/src/paint/Mix.hpp
              ${PROJECT_SOURCE_DIR}/src/paint/Palette.hpp
              ${PROJECT_SOURCE_DIR}/src/paint/Wheel.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pigmavel/paint)
install(FILES ${PROJECT_SOURCE_DIR}/src/capi/pigmavel.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pigmavel/capi)
set(PIGMAVEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pigmavel)
install(EXPORT PigmavelTargets NAMESPACE Pigmavel:: DESTINATION ${PIGMAVEL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PigmavelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/PigmavelConfig.cmake
                              INSTALL_DESTINATION ${PIGMAVEL_CMAKE_DIR})
# 0.x releases may change the API between minor versions.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PigmavelConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PigmavelConfig.cmake
              ${PROJECT_BINARY_DIR}/PigmavelConfigVersion.cmake
        DESTINATION ${PIGMAVEL_CMAKE_DIR})

# The .deb: `cpack -G DEB` in the build folder. Dependencies come from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pigmavel)
# MIT; the package's copyright file (data/debian/copyright) says it the Debian way.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VENDOR "The Pigmavel developers")
set(CPACK_PACKAGE_CONTACT "The Pigmavel developers <pigmavel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a painter's RYB colour into an RGB screen colour")
# CPack puts the summary first; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pigmavel is a small desktop tool with one window: type the amounts of red,
yellow and blue a painter would mix, press the To RGB button, and it paints a
swatch of the colour and shows its red, green and blue components, 0 to 255.
.
The package also holds pigmavel-convert, which converts many colours at once
from the command line with exactly the window's results and messages, and the
conversion as a static C++ library with headers and a CMake package config.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/pigmavel/pigmavel)
include(CPack)
