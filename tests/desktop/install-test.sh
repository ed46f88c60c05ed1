#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what landed there (desktop entry,
# AppStream metadata, icons, man pages), then builds and runs a small program of someone
# else's against the installed libraries with find_package(Pigmavel): Pigmavel::core,
# Pigmavel::inverse and Pigmavel::paint.
#   install-test.sh BUILD-DIR SOURCE-DIR [EXTRA-CXX-FLAGS]
set -uo pipefail
build=${1:?build folder} source=${2:?source folder} flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install" >&2; exit 1; }

id=io.github.pigmavel.Pigmavel
for path in bin/pigmavel-convert share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/man/man1/pigmavel.1.gz \
    share/man/man1/pigmavel-convert.1.gz share/doc/pigmavel/README.md.gz \
    include/pigmavel/color/ColorCube.hpp \
    include/pigmavel/color/TColor.hpp include/pigmavel/rtl/NumberText.hpp \
    include/pigmavel/inverse/RgbToRyb.hpp lib/libpigmavel_core.a lib/libpigmavel_inverse.a \
    include/pigmavel/paint/Harmony.hpp lib/libpigmavel_paint.a include/pigmavel/color/ColorError.hpp \
    include/pigmavel/capi/pigmavel.h lib/libpigmavel_capi.a \
    lib/cmake/Pigmavel/PigmavelConfig.cmake; do
    [[ -f $prefix/$path ]] || fail "not installed: $path"
done
# Headers of the window's own code are not part of the libraries.
[[ ! -e $prefix/include/pigmavel/rtl/SwatchBitmap.hpp && ! -e $prefix/include/pigmavel/ui ]] ||
    fail "the window's headers are installed"
for size in 16 32 48 64 128; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null | tr -s ' ')
    [[ $dims == " 0 0 0 $size 0 0 0 $size" ]] || fail "icon ${size}x$size has the header [$dims]"
done
# The menu entry starts an installed program and names an installed icon.
entry=$prefix/share/applications/$id.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" 2>/dev/null)
icon_name=$(sed -n 's/^Icon=//p' "$entry" 2>/dev/null)
[[ -n $exec_name && ( -x $prefix/bin/$exec_name || $exec_name == pigmavel ) ]] ||
    fail "the entry starts [$exec_name], which is not installed"
[[ $icon_name == "$id" ]] || fail "the entry names the icon [$icon_name], not $id"
if [[ $exec_name == pigmavel && ! -x $prefix/bin/pigmavel ]]; then
    echo "note: the window is not built here (PIGMAVEL_WINDOW off), so the entry's program is missing"
fi

if command -v man >/dev/null; then
    for page in "$prefix"/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
    done
else
    echo "note: man is missing (Debian package man-db); the man pages are not checked"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$prefix" >"$work/tree.log" 2>&1 ||
        { cat "$work/tree.log"; fail "appstreamcli validate-tree"; }
else
    echo "note: appstreamcli missing (Debian package appstream); the installed tree is not validated"
fi

cmake -S "$source/tests/desktop/consumer" -B "$work/consumer" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log"; fail "the consumer did not configure and build"; }
if [[ -x $work/consumer/consumer ]]; then
    got=$("$work/consumer/consumer")
    want=$'155 116 73\n\'0,5\' is not a valid floating point value.\n0.5 0.5 0.5 exact\n0 1 1'
    [[ $got == "$want" ]] || fail "the consumer printed [$got]"
fi

((failures == 0)) || exit 1
echo "install: tree complete, consumer built with find_package(Pigmavel) and ran"
