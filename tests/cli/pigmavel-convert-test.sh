#!/usr/bin/env bash
# Runs the real pigmavel-convert: exit statuses, what goes to stdout and stderr, long lines,
# a full disk, and a caller that waits for each answer.
set -uo pipefail
program=${1:?usage: pigmavel-convert-test.sh PATH-TO-pigmavel-convert [PATH-TO-MAN-PAGE]}
man_page=${2:-}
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
expect "unknown option" 2 "" "pigmavel-convert: unknown option '--colour' (--help lists them)" "" -- --colour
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
    # Said once, also by the commands that write more after the lines (a palette's end).
    for command in --triad --css --mix; do
        printf '1\t0\t0\n' | "$program" $command >/dev/full 2>"$work/err"
        status=$?
        [[ $status == 1 && $(cat "$work/err") == "pigmavel-convert: cannot write the output" ]] ||
            fail "/dev/full, $command: status $status, stderr [$(cat "$work/err")]"
    done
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

# A conversation with the program over two named pipes: start_talking ARGS... runs it with its
# input on fd $to and its output on fd $from; stop_talking closes its input and waits for it.
# (Named pipes, not a coprocess: bash unsets a coprocess's variables and closes its descriptors
# as soon as it reaps it, which races with the last read and the wait.)
start_talking() {
    rm -f "$work/to" "$work/from"
    mkfifo "$work/to" "$work/from"
    timeout 60 "$program" "$@" <"$work/to" >"$work/from" &
    talker=$!
    exec {to}>"$work/to" {from}<"$work/from"
}
stop_talking() {
    exec {to}>&- {from}<&-
    wait "$talker" 2>/dev/null
}

# A caller that writes one line and waits for its answer before writing the next.
start_talking
for amounts in "0${tab}0${tab}0" "1${tab}1${tab}1"; do
    printf '%s\n' "$amounts" >&"$to"
    if ! IFS= read -r -t 20 answer <&"$from"; then
        fail "interactive: no answer to [$amounts] while the input stays open"
        break
    fi
done
stop_talking

# A caller that writes a complete line and the start of the next, then waits for the first
# answer: it must come while the rest of the second line is still unwritten.
talk_ahead() {
    local name=$1 first=$2 rest=$3 want_first=$4 want_second=$5
    shift 5
    start_talking "$@"
    printf '%s' "$first" >&"$to"
    if ! IFS= read -r -t 30 answer <&"$from"; then
        fail "$name: no answer to the complete line while the next one is half written"
    else
        [[ $answer == "$want_first" ]] || fail "$name: answered [$answer]"
        printf '%s' "$rest" >&"$to"
        IFS= read -r -t 30 answer <&"$from" || answer="(none)"
        [[ $answer == "$want_second" ]] || fail "$name: second answer [$answer]"
    fi
    stop_talking
}
talk_ahead "writing ahead" "0.5${tab}0.5${tab}0.5${nl}1" "${tab}1${tab}1${nl}" \
    "155 116 73 #9b7449" "51 24 0 #331800"
talk_ahead "writing ahead, --to-ryb" "155 116 73${nl}255" " 64 0${nl}" \
    "0.5 0.5 0.5 exact" "1 0.5 0 exact" --to-ryb

# One output line per colour whatever the bytes: control characters and backslashes in an
# error line are written as escapes.
expect "line break in an argument" 1 "error: '0.5\\n' is not a valid floating point value.$nl" "" "" \
    -- $'0.5\n' 0 0
expect "control bytes on stdin" 1 "error: '\\r\\x1b[0m\\\\' is not a valid floating point value.$nl" "" \
    $'\r\e[0m\\\t0\t0\n' --
expect "--to-ryb line break in an argument" 1 "error: \"#ff\\n0000\" is not a colour #rrggbb.$nl" "" "" \
    -- --to-ryb $'#ff\n0000'

# Blank lines give blank lines; a final CR goes even without a line feed after it.
expect "blank lines" 0 "255 255 255 #ffffff${nl}${nl}${nl}51 24 0 #331800${nl}${nl}" "" \
    "0${tab}0${tab}0${nl}${nl} ${tab} ${nl}1${tab}1${tab}1${nl}${nl}" --
expect "blank lines, --to-ryb" 0 "0.5 0.5 0.5 exact${nl}${nl}1 0.5 0 exact${nl}" "" \
    "155 116 73${nl}  ${nl}#ff4000" -- --to-ryb
expect "final CR without a line feed" 0 "51 24 0 #331800$nl" "" "1${tab}1${tab}1"$'\r' --
expect "--to-ryb then --" 0 "1 0.5 0 exact$nl" "" "" -- --to-ryb -- 255 64 0

"$program" --help >"$work/out" 2>&1
sed -n '/^Options:/,/^$/p' "$work/out" | grep -q -- '--to-ryb' || fail "--help: --to-ryb is not among the options"

# The time and memory the inverse's search takes to prepare are measured figures, kept in the
# README alone: --help and the man page say what happens and point there.
for text in "$work/out" $man_page; do
    grep -Eqi '[0-9] ?(MB|MiB|KiB)|seconds' "$text" && fail "$text: a figure [$(grep -Ei '[0-9] ?(MB|MiB|KiB)|seconds' "$text")]"
    grep -q 'README' "$text" || fail "$text: no pointer to the README"
done

# --help and the man page name the same options: one that only one of them lists is either
# undocumented or gone. (\- is the man page's hyphen.)
if [[ -n $man_page ]]; then
    options() { grep -o -- '--[a-z][a-z-]*[a-z]' | sort -u; }
    help_options=$("$program" --help | options)
    man_options=$(sed 's/\\-/-/g' "$man_page" | options)
    [[ -n $help_options && $help_options == "$man_options" ]] ||
        fail "options of --help and the man page differ: $(diff <(echo "$help_options") \
            <(echo "$man_options") | grep '^[<>]' | tr '\n' ' ')"
fi

# A read error (a directory as standard input) is named, with status 1.
"$program" </ >"$work/out" 2>"$work/err"
status=$?
[[ $status == 1 && $(cat "$work/err") == "pigmavel-convert: cannot read the input" ]] ||
    fail "read error: status $status, stderr [$(cat "$work/err")]"

# Out of memory: a line larger than the address space allows. The answers before it stay, the
# reason is named, and the status is 1. (Skipped where the program cannot start under the
# limit, as with AddressSanitizer, which reserves terabytes of address space.)
if { (ulimit -v 200000 && "$program" 0 0 0 >/dev/null 2>&1); } 2>/dev/null; then
    { printf '0.5\t0.5\t0.5\n'; head -c 400000000 /dev/zero | tr '\0' ' '; printf '0\t0\t0\n'; } |
        (ulimit -v 200000 && timeout 60 "$program") >"$work/out" 2>"$work/err"
    status=$?
    [[ $status == 1 ]] || fail "out of memory: exit status $status, expected 1"
    [[ $(cat "$work/out") == "155 116 73 #9b7449" ]] || fail "out of memory: answers [$(cat "$work/out")]"
    [[ $(cat "$work/err") == "pigmavel-convert: out of memory" ]] ||
        fail "out of memory: stderr [$(cat "$work/err")]"
else
    echo "note: out of memory not checked (the program does not start under ulimit -v)"
fi

# A 50 MB line of 25 million fields, in both directions, within about twice its size in
# address space: fields are counted, not stored.
if { (ulimit -v 110000 && "$program" 0 0 0 >/dev/null 2>&1); } 2>/dev/null; then
    yes 1 | head -c 50000000 | tr '\n' ' ' >"$work/fields"
    for direction in "" --to-ryb; do
        (ulimit -v 110000 && timeout 60 "$program" $direction) <"$work/fields" >"$work/out" 2>/dev/null
        status=$?
        [[ $status == 2 && $(cat "$work/out") == "error: Expected "*", found "*"." ]] ||
            fail "50 MB of fields ${direction:-forward}: status $status, [$(head -c 200 "$work/out")]"
    done
    # The painter's commands keep to the same bound: a mix reads its fields as they come, and
    # an error quoting a 25 MB amount is written straight into its answer, also in a palette.
    (ulimit -v 110000 && timeout 60 "$program" --mix) <"$work/fields" >"$work/out" 2>/dev/null
    status=$?
    [[ $status == 1 && $(cat "$work/out") == "error: Expected a colour "*", found 25000000 fields." ]] ||
        fail "50 MB of fields, --mix: status $status, [$(head -c 200 "$work/out")]"
    { head -c 25000000 /dev/zero | tr '\0' 'x'; printf '\t0\t0\n'; } >"$work/amount"
    for command in --triad --css "--gpl --complement" --mix; do
        # shellcheck disable=SC2086
        (ulimit -v 110000 && timeout 60 "$program" $command) <"$work/amount" >"$work/out" 2>/dev/null
        status=$?
        [[ $status == 1 && $(grep -c "x' is not a valid floating point value\." "$work/out") == 1 &&
            $(wc -c <"$work/out") -gt 25000000 ]] ||
            fail "25 MB amount, $command: status $status, $(wc -c <"$work/out") bytes"
    done
else
    echo "note: memory for long lines not checked (the program does not start under ulimit -v)"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "pigmavel-convert: all checks passed"
