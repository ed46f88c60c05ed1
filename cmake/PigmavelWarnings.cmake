# Strict warnings for the project's own targets; errors unless PIGMAVEL_WERROR is off.
function(pigmavel_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${PIGMAVEL_WERROR}>:/WX>)
        return()
    endif()
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
        $<$<BOOL:${PIGMAVEL_WERROR}>:-Werror>)
endfunction()
