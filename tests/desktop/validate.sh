#!/usr/bin/env bash
# Runs one validator over one file; exits 77 (skipped) when the validator is not installed.
#   validate.sh desktop FILE | validate.sh metainfo FILE
set -uo pipefail
kind=${1:?desktop or metainfo} file=${2:?file}
case $kind in
desktop)
    command -v desktop-file-validate >/dev/null ||
        { echo "SKIPPED: desktop-file-validate is not installed (Debian package desktop-file-utils)"; exit 77; }
    output=$(desktop-file-validate "$file" 2>&1)
    status=$?
    echo "$output"
    # Graphics and Utility are both main categories on purpose: the hint about that is expected.
    if ((status != 0)) || grep -q -e ': error:' -e ': warning:' <<<"$output"; then
        echo "FAIL: desktop-file-validate found errors or warnings"
        exit 1
    fi
    ;;
metainfo)
    command -v appstreamcli >/dev/null ||
        { echo "SKIPPED: appstreamcli is not installed (Debian package appstream)"; exit 77; }
    appstreamcli validate --no-net --explain "$file"
    ;;
*) echo "unknown kind $kind"; exit 2 ;;
esac
