#!/usr/bin/env bash
# Builds the .deb with CPack from a finished build and checks it: lintian without errors, the
# dependencies computed from the binaries, and the files a desktop needs.
#   package-test.sh BUILD-DIR
set -uo pipefail
build=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/*.deb 2>/dev/null | head -n 1)
[[ -n $deb ]] || { cat "$work/cpack.log"; echo "FAIL: no .deb was made" >&2; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libc6* && $depends == *libstdc++6* ]] ||
    fail "Depends was not computed from the binaries: [$depends]"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/pigmavel-convert ./usr/share/applications/io.github.pigmavel.Pigmavel.desktop \
    ./usr/share/metainfo/io.github.pigmavel.Pigmavel.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/io.github.pigmavel.Pigmavel.png \
    ./usr/share/doc/pigmavel/copyright; do
    grep -qF " $path" <<<"$contents" || fail "the package lacks $path"
done
if grep -qF ' ./usr/bin/pigmavel' <<<"$(grep -v pigmavel-convert <<<"$contents")"; then
    [[ $depends == *libqt6widgets6* ]] || fail "the window is packaged but Depends lacks Qt: [$depends]"
fi

# What apt would do with it on this machine, without doing it.
if command -v apt-get >/dev/null; then
    apt-get -s -q install "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; fail "apt-get cannot install the package (simulated)"; }
    grep -q '^Inst pigmavel ' "$work/apt.log" || { cat "$work/apt.log"; fail "apt-get would not install it"; }
fi

if command -v lintian >/dev/null; then
    # Errors fail the test; warnings are shown for the reader.
    lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
    status=$?
    cat "$work/lintian.log"
    ((status == 0)) || fail "lintian reports errors"
    echo "lintian: $(grep -c '^E:' "$work/lintian.log") errors, $(grep -c '^W:' "$work/lintian.log") warnings"
else
    echo "note: lintian missing (Debian package lintian); the package is not checked by it"
fi

((failures == 0)) || exit 1
echo "package: built and checked"
