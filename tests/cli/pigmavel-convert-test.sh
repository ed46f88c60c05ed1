#!/usr/bin/env bash
# Runs the real pigmavel-convert: exit statuses, what goes to stdout and stderr, long lines,
# a full disk, and a caller that waits for each answer.
set -uo pipefail
program=${1:?usage: pigmavel-convert-test.sh PATH-TO-pigmavel-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect NAME STATUS STDOUT STDERR-PATTERN STDIN -- ARGS...
# STDERR-PATTERN: "" for an empty stderr, "usage" for exactly one usage line, else a literal.
expect() {
    local name=$1 status=$2 want_out=$3 want_err=$4 input=$5
    shift 6
    local got_status
    printf '%s' "$input" | timeout 60 "$program" "$@" >"$work/out" 2>"$work/err"
    got_status=$?
    [[ $got_status == "$status" ]] || fail "$name: exit status $got_status, expected $status"
    [[ $(cat "$work/out"; echo x) == "$want_out"x ]] ||
        fail "$name: stdout was [$(cat "$work/out")], expected [$want_out]"
    case $want_err in
    "") [[ ! -s $work/err ]] || fail "$name: stderr not empty: $(cat "$work/err")" ;;
    usage)
        [[ $(wc -l <"$work/err") == 1 && $(head -c 30 "$work/err") == "Usage: pigmavel-convert RED YE" ]] ||
            fail "$name: stderr is not one usage line: $(cat "$work/err")" ;;
    *) [[ $(cat "$work/err") == "$want_err" ]] || fail "$name: stderr was [$(cat "$work/err")]" ;;
    esac
}

nl=$'\n'
tab=$'\t'
expect "one colour" 0 "155 116 73 #9b7449$nl" "" "" -- 0.5 0.5 0.5
expect "negative first amount" 0 "255 130 0 #ff8200$nl" "" "" -- -1 1 0
expect "failed colour" 1 "error: 'x' is not a valid floating point value.$nl" "" "" -- x 0 0
expect "overflow" 1 "error: Floating point overflow.$nl" "" "" -- 1e400 x y
expect "one argument" 2 "" usage "" -- 0.5
expect "two arguments" 2 "" usage "" -- 0.5 0.5
expect "four arguments" 2 "" usage "" -- 0 0 0 0
expect "unknown option" 2 "" usage "" -- --colour
expect "empty stdin" 0 "" "" "" --
expect "stdin lines" 1 "255 255 255 #ffffff${nl}error: Invalid floating point operation.${nl}51 24 0 #331800$nl" "" \
    "0${tab}0${tab}0${nl}100${tab}100${tab}100${nl}1${tab}1${tab}1" --
expect "stdin spaces, not tabs" 2 "error: Expected 3 tab-separated amounts, found 1.$nl" usage "0 0 0$nl" --
expect "stdin two fields" 2 "error: Expected 3 tab-separated amounts, found 2.${nl}255 255 255 #ffffff$nl" usage \
    "0${tab}0${nl}0${tab}0${tab}0$nl" --

"$program" --help >"$work/out" 2>"$work/err" || fail "--help: exit status $?"
grep -q '^Exit status' "$work/out" || fail "--help does not describe the exit status"
[[ -s $work/err ]] && fail "--help wrote to stderr"
version=$("$program" --version) || fail "--version: exit status $?"
[[ $version =~ ^pigmavel-convert\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed [$version]"

# A full disk: the failure is reported, not swallowed.
if [[ -w /dev/full ]]; then
    "$program" 0 0 0 >/dev/full 2>"$work/err"
    status=$?
    [[ $status == 1 ]] || fail "/dev/full: exit status $status, expected 1"
    grep -q 'cannot write' "$work/err" || fail "/dev/full: no message on stderr"
fi

# A 10 MB line of spaces before the amounts, and a 10 MB amount in an error message.
{
    head -c 10000000 /dev/zero | tr '\0' ' '
    printf '0.5\t0.5\t0.5\n'
    head -c 10000000 /dev/zero | tr '\0' '7'
    printf '\t0\t0\n'
} >"$work/long"
timeout 60 "$program" <"$work/long" >"$work/out" 2>"$work/err"
status=$?
[[ $status == 1 ]] || fail "10 MB lines: exit status $status, expected 1"
[[ $(head -n 1 "$work/out") == "155 116 73 #9b7449" ]] || fail "10 MB line of spaces: wrong answer"
head_text="155 116 73 #9b7449${nl}error: '" tail_text="' is not a valid floating point value.$nl"
[[ $(wc -c <"$work/out") == $((${#head_text} + 10000000 + ${#tail_text})) ]] ||
    fail "10 MB amount: the message does not repeat the whole text ($(wc -c <"$work/out") bytes)"

# A caller that writes one line and waits for its answer before writing the next.
coproc CONVERT { timeout 60 "$program"; }
for amounts in "0${tab}0${tab}0" "1${tab}1${tab}1"; do
    printf '%s\n' "$amounts" >&"${CONVERT[1]}"
    if ! IFS= read -r -t 20 answer <&"${CONVERT[0]}"; then
        fail "interactive: no answer to [$amounts] while the input stays open"
        break
    fi
done
exec {CONVERT[1]}>&-
wait "$CONVERT_PID" 2>/dev/null

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "pigmavel-convert: all checks passed"
