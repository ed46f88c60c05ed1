#!/usr/bin/env python3
"""The painter's commands of the real pigmavel-convert. Palettes are checked as their readers
would: the GIMP palette against the syntax GIMP's loader takes (header, Name:, Columns:,
comments, "R G B<TAB>name" lines), the CSS with a real CSS parser (tinycss2); both formats of
one command must hold the same colours in the same order. Then --help, and a caller that
waits for each harmony before it writes the next colour."""
import os
import re
import select
import subprocess
import sys

import tinycss2

program = sys.argv[1]
docs = sys.argv[2] if len(sys.argv) > 2 else None
failures = []

# (arguments after the format option, standard input)
COMMANDS = [
    (["--triad", "0.2", "0.5", "0.7"], ""),
    (["--square", "0.5", "0.5", "0.5"], ""),
    (["--complement"], "1\t0\t0\n#ffd000\n0\tx\t0\n0.1\t0.2\n"),
    (["--mix", "2 x 1 0 0 + 0 1 0"], ""),
    (["--turn", "-45", "--", "-0.5", "1", "1e-7"], ""),
    ([], "1\t0\t0\n0.5\t0.5\t0.5\n1e400\t0\t0\n-1\t1\t0\n"),
    (["--to-ryb"], "#ffd000\n155 116 73\n#12345\n"),
]

GPL_LINE = re.compile(r"^ {0,2}(\d{1,3}) {1,3}(\d{1,3}) {1,3}(\d{1,3})\t([^\t\r\n]+)$")
HEX = re.compile(r"^[0-9a-f]{6}$")


def run(arguments, stdin):
    result = subprocess.run([program, *arguments], input=stdin.encode(), capture_output=True,
                            timeout=300)
    if result.returncode not in (0, 1, 2):
        failures.append(f"{arguments}: exit status {result.returncode}")
    return result.stdout.decode("utf-8")


def gpl_colours(text, where):
    """The colours of a GIMP palette, failing anything GIMP's loader would refuse or warn on."""
    if not text.endswith("\n") or "\r" in text:
        failures.append(f"{where}: lines must end with LF only")
    lines = text.split("\n")[:-1]
    if len(lines) < 3 or lines[0] != "GIMP Palette":
        failures.append(f"{where}: no 'GIMP Palette' header")
        return []
    if not lines[1].startswith("Name: ") or len(lines[1]) == len("Name: "):
        failures.append(f"{where}: second line is not 'Name: ...'")
    columns = re.fullmatch(r"Columns: (\d+)", lines[2])
    if not columns or not 0 <= int(columns.group(1)) <= 256:
        failures.append(f"{where}: third line is not 'Columns: N' with N from 0 to 256")
    colours = []
    for number, line in enumerate(lines[3:], start=4):
        if line.startswith("#"):
            continue
        match = GPL_LINE.match(line)
        if not match:
            failures.append(f"{where}:{number}: not 'R G B<TAB>name': {line!r}")
            continue
        channels = [int(match.group(i)) for i in (1, 2, 3)]
        if any(c > 255 for c in channels):
            failures.append(f"{where}:{number}: a byte above 255")
        if "RYB " not in match.group(4):
            failures.append(f"{where}:{number}: the name holds no amounts: {match.group(4)!r}")
        colours.append("%02x%02x%02x" % tuple(channels))
    return colours


def css_colours(text, where):
    """The colours of the custom properties on :root, failing any parse error."""
    rules = tinycss2.parse_stylesheet(text, skip_comments=True, skip_whitespace=True)
    errors = [r for r in rules if r.type == "error"]
    if errors or len(rules) != 1 or rules[0].type != "qualified-rule":
        failures.append(f"{where}: not one rule: {[r.type for r in rules]} {errors}")
        return []
    rule = rules[0]
    if tinycss2.serialize(rule.prelude).strip() != ":root":
        failures.append(f"{where}: the rule is not on :root")
    colours = []
    for item in tinycss2.parse_declaration_list(rule.content, skip_comments=True,
                                                skip_whitespace=True):
        if item.type != "declaration":
            failures.append(f"{where}: {item.type} in the rule: {item}")
            continue
        if not re.fullmatch(r"--[A-Za-z0-9_-]+", item.name) or item.important:
            failures.append(f"{where}: not a plain custom property: {item.name}")
        value = [t for t in item.value if t.type not in ("whitespace", "comment")]
        if len(value) != 1 or value[0].type != "hash" or not HEX.match(value[0].value):
            failures.append(f"{where}: {item.name} is not one #rrggbb")
            continue
        colours.append(value[0].value)
    return colours


for arguments, stdin in COMMANDS:
    where = " ".join(arguments) or "(plain conversion)"
    gpl = gpl_colours(run(["--gpl", *arguments], stdin), "gpl " + where)
    css = css_colours(run(["--css", *arguments], stdin), "css " + where)
    named_gpl = gpl_colours(run(["--gpl=Name with\ttab", *arguments], stdin), "gpl= " + where)
    if gpl != css or gpl != named_gpl:
        failures.append(f"{where}: the formats hold different colours: {gpl} {css}")
    if not gpl and arguments != ["--to-ryb"]:
        failures.append(f"{where}: no colours at all")

# The example palettes in docs/ (written by docs/make-pictures.sh) are current and valid.
if docs:
    WHEEL = "".join(f"{r}\t{y}\t{b}\n" for r, y, b in [
        ("1", "0", "0"), ("1", "0.5", "0"), ("1", "1", "0"), ("0.5", "1", "0"), ("0", "1", "0"),
        ("0", "1", "0.5"), ("0", "1", "1"), ("0", "0.5", "1"), ("0", "0", "1"), ("0.5", "0", "1"),
        ("1", "0", "1"), ("1", "0", "0.5")])
    for suffix in ("gpl", "css"):
        with open(f"{docs}/wheel.{suffix}", encoding="utf-8") as committed:
            text = committed.read()
        if text != run([f"--{suffix}=Pigmavel painter's wheel"], WHEEL):
            failures.append(f"docs/wheel.{suffix} is stale: run docs/make-pictures.sh")
    wheel = gpl_colours(open(f"{docs}/wheel.gpl", encoding="utf-8").read(), "docs/wheel.gpl")
    # The six corners of the cube on the wheel, every other colour from red.
    if wheel[::2] != ["ff0000", "ff8000", "ffff00", "00a833", "2a5f99", "800080"]:
        failures.append(f"docs/wheel.gpl: the corners are not where they belong: {wheel}")

# --help names every command.
help_text = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
for option in ("--complement", "--split-complement", "--triad", "--square", "--analogous",
               "--turn", "--mix", "--gpl", "--css"):
    if option not in help_text:
        failures.append(f"--help does not mention {option}")

# A caller that writes one colour and waits for its lines before writing the next.
with subprocess.Popen([program, "--triad"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                      bufsize=0) as talk:
    for colour in (b"1\t0\t0", b"#ffd000"):
        talk.stdin.write(colour + b"\n")
        answer = b""
        while answer.count(b"\n") < 3:
            ready, _, _ = select.select([talk.stdout], [], [], 60)
            chunk = os.read(talk.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                failures.append(f"interactive: no answer to {colour!r} while the input is open")
                break
            answer += chunk
        if not answer.startswith(b"base ") or answer.count(b"\n") != 3:
            failures.append(f"interactive: {colour!r} answered {answer!r}")
    talk.stdin.close()
    talk.wait(timeout=60)

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
