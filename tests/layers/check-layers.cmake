# Fails when a source file under src/ includes a header from a higher layer. The layers, from
# the bottom: rtl < color < inverse < paint < ui, cli; ui and cli are both at the top and do not
# include each other. A header is named by its folder ("color/ColorCube.hpp"); includes of
# anything else (system headers, generated ui_*.h) are not looked at, and "../" is refused.
#   cmake -DSOURCE_DIR=<folder holding src/> -P check-layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder holding src/> -P check-layers.cmake")
endif()

set(layers rtl color inverse paint ui cli)
set(allowed_rtl rtl)
set(allowed_color rtl color)
set(allowed_inverse rtl color inverse)
set(allowed_paint rtl color inverse paint)
set(allowed_ui rtl color inverse paint ui)
set(allowed_cli rtl color inverse paint cli)

set(violations "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false
         "${SOURCE_DIR}/src/${layer}/*.cpp" "${SOURCE_DIR}/src/${layer}/*.hpp"
         "${SOURCE_DIR}/src/${layer}/*.h")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
            if(header MATCHES "^\\.\\./")
                list(APPEND violations "${name}: ${header} (a path out of its folder)")
                continue()
            endif()
            string(REGEX MATCH "^[^/]+" folder "${header}")
            if(NOT header MATCHES "/" OR NOT folder IN_LIST layers)
                continue()
            endif()
            if(NOT folder IN_LIST allowed_${layer})
                list(JOIN allowed_${layer} ", " below)
                list(APPEND violations "${name}: ${header} (${layer} includes only ${below})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "includes pointing up the layers:\n  ${text}")
endif()
list(JOIN layers " < " order)
message(STATUS "includes point only down the layers: ${order}")
