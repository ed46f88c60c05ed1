# Fails when a source file under src/ includes a header its layer may not use. The layers, from
# the bottom: rtl < color < inverse < paint < ui, cli, capi. The front ends ui, cli and capi are
# at the top and do not include each other. rtl/qt (the Qt application object) is a layer of its
# own above rtl that only ui uses. A header in a detail/ folder is private to its layer: no other
# layer includes it. A header is named by its folder ("color/ColorCube.hpp"); includes of
# anything else (system headers, generated ui_*.h) are not looked at, and "../" is refused.
#   cmake -DSOURCE_DIR=<folder holding src/> -P check-layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder holding src/> -P check-layers.cmake")
endif()

# Each layer by its folder under src/, and the layers it may include (itself among them).
set(layers rtl rtl/qt color inverse paint ui cli capi)
set(allowed_rtl rtl)
set(allowed_rtl/qt rtl rtl/qt)
set(allowed_color rtl color)
set(allowed_inverse rtl color inverse)
set(allowed_paint rtl color inverse paint)
set(allowed_ui rtl rtl/qt color inverse paint ui)
set(allowed_cli rtl color inverse paint cli)
set(allowed_capi rtl color inverse paint capi)

# The layer a path under src/ (or an include's path) belongs to: the longest layer folder it
# starts with, so rtl/qt/TApplication.hpp is rtl/qt's and rtl/Errors.hpp is rtl's.
function(layer_of path out)
    set(found "")
    foreach(layer IN LISTS layers)
        string(LENGTH "${layer}" length)
        string(LENGTH "${found}" best)
        if(path MATCHES "^${layer}/" AND length GREATER best)
            set(found ${layer})
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(violations "")
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}/src"
     "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.hpp" "${SOURCE_DIR}/src/*.h")
list(SORT sources)
foreach(source IN LISTS sources)
    layer_of("${source}" layer)
    if(NOT layer)
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(name "src/${source}")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
        if(header MATCHES "^\\.\\./")
            list(APPEND violations "${name}: ${header} (a path out of its folder)")
            continue()
        endif()
        layer_of("${header}" folder)
        if(NOT folder)
            continue()
        endif()
        if(NOT folder IN_LIST allowed_${layer})
            list(JOIN allowed_${layer} ", " below)
            list(APPEND violations "${name}: ${header} (${layer} includes only ${below})")
        elseif(header MATCHES "/detail/" AND NOT folder STREQUAL layer)
            list(APPEND violations "${name}: ${header} (a detail/ header is private to ${folder})")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "includes that break the layers:\n  ${text}")
endif()
message(STATUS "includes point only down the layers: rtl < color < inverse < paint < ui, cli, "
               "capi; rtl/qt only from ui; no detail/ header from another layer")
