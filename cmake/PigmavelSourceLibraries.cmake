# Little CMS and libspng compiled from Debian's source packages (unpacked by scripts/test as
# PIGMAVEL_THIRD_PARTY_SOURCES/lcms2 and .../libspng) for a machine that has no Debian packages of them:
# 64-bit Windows. Each becomes the target the pkg-config lookup would otherwise give
# (PkgConfig::LCMS2, PkgConfig::SPNG), linked statically; zlib comes from Debian's
# libz-mingw-w64-dev.
enable_language(C)

set(lcms2_dir ${PIGMAVEL_THIRD_PARTY_SOURCES}/lcms2)
set(spng_dir ${PIGMAVEL_THIRD_PARTY_SOURCES}/libspng)
if(NOT EXISTS ${lcms2_dir}/include/lcms2.h OR NOT EXISTS ${spng_dir}/spng/spng.c)
    message(FATAL_ERROR "No lcms2 or libspng sources in ${PIGMAVEL_THIRD_PARTY_SOURCES}: "
                        "./scripts/test unpacks them there with apt-get source")
endif()

file(GLOB lcms2_sources ${lcms2_dir}/src/*.c)
add_library(pigmavel_lcms2 STATIC ${lcms2_sources})
target_include_directories(pigmavel_lcms2 SYSTEM PUBLIC ${lcms2_dir}/include)
target_compile_options(pigmavel_lcms2 PRIVATE -w)
add_library(PkgConfig::LCMS2 ALIAS pigmavel_lcms2)

find_library(PIGMAVEL_ZLIB NAMES libz.a z REQUIRED)
add_library(pigmavel_spng STATIC ${spng_dir}/spng/spng.c)
target_include_directories(pigmavel_spng SYSTEM PUBLIC ${spng_dir}/spng)
target_compile_definitions(pigmavel_spng PUBLIC SPNG_STATIC)
target_compile_options(pigmavel_spng PRIVATE -w)
target_link_libraries(pigmavel_spng PUBLIC ${PIGMAVEL_ZLIB})
add_library(PkgConfig::SPNG ALIAS pigmavel_spng)
