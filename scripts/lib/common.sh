# Shared by scripts/run and scripts/test: where things are, and installing what is missing.
set -euo pipefail

PIGMAVEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export PIGMAVEL_ROOT

# Reads package names from the given list files (comments and blank lines skipped) and
# installs those not yet installed. Needs root for apt-get; otherwise names what is missing.
ensure_packages() {
    local wanted=() missing=() name
    for list in "$@"; do
        while read -r name; do
            [[ -z $name || $name == \#* ]] && continue
            wanted+=("$name")
        done <"$list"
    done
    for name in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$name")
        fi
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them as root, then run this again:  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_jobs() { nproc 2>/dev/null || echo 2; }

# Unpacks Debian's source package NAME (with Debian's patches), of VERSION when one is given,
# into DIR/NAME once, and prints that folder. apt-get source needs source lines: for the
# archives the machine already uses, one list of deb-src lines is added once, signed by the same
# keys.
debian_source() {
    local name=$1 dir=$2 version=${3:-}
    local wanted=$name${version:+=$version}
    if [[ -f $dir/$name/.unpacked && $(cat "$dir/$name/.unpacked") == "$wanted" ]]; then
        echo "$dir/$name"
        return 0
    fi
    if ! apt-get source --download-only --print-uris "$wanted" >/dev/null 2>&1; then
        if [[ $(id -u) -ne 0 ]]; then
            echo "No source lines for Debian's archive: add deb-src lines as root, or run this as root." >&2
            exit 1
        fi
        local list=/etc/apt/sources.list.d/pigmavel-deb-src.sources
        {
            echo "# Added by Pigmavel's scripts: Debian's source packages, which the build compiles for WebAssembly."
            echo "Types: deb-src"
            echo "URIs: http://deb.debian.org/debian"
            echo "Suites: bookworm bookworm-updates"
            echo "Components: main"
            echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
            echo
            echo "Types: deb-src"
            echo "URIs: http://deb.debian.org/debian-security"
            echo "Suites: bookworm-security"
            echo "Components: main"
            echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
        } >"$list"
        apt-get update -q >&2
    fi
    rm -rf "${dir:?}/$name" "$dir/download"
    mkdir -p "$dir/download"
    (cd "$dir/download" && apt-get source --download-only "$wanted" >&2 2>/dev/null) ||
        (cd "$dir/download" && apt-get source --download-only "$wanted" >&2)
    dpkg-source --no-check -x "$dir"/download/"${name}"_*.dsc "$dir/$name" >&2
    rm -rf "$dir/download"
    echo "$wanted" >"$dir/$name/.unpacked"
    echo "$dir/$name"
}
