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
