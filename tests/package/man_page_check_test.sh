#!/usr/bin/env bash
# The manual-page checker finds a page that drifted from its program's --help:
# a small program and its page, then one change at a time to either, each of
# which must fail the check naming what drifted, while the pair as written passes.
set -euo pipefail
checker=$(dirname "$0")/man_page_check.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/help.txt" <<'HELP'
Usage: tool [--port DEVICE] [--demo] COMMAND

Commands:
  status          what the station says
  read FILE       save the configuration
                  (continued description)
  cards [FILE]    list the cards

Options:
  --port DEVICE   the serial device
  --demo          the simulated station
  -h, --help      this text

Exit codes: 0 success, 1 differences,
3 no station.
HELP

cat >"$work/page.1" <<'PAGE'
.TH TOOL 1 2026-12-16 "tool 1.0" "User Commands"
.SH NAME
tool \- a tool
.SH SYNOPSIS
.B tool
.RB [ \-\-port
.IR DEVICE ]
.RB [ \-\-demo ]
.I COMMAND
.br
.B tool
.BR \-\-help | \-h
.SH DESCRIPTION
Does things.
.SH COMMANDS
.TP
.B status
What the station says.
.TP
.BI read " FILE"
Saves the configuration.
.TP
.BR cards " [\fIFILE\fR]"
Lists the cards.
.SH OPTIONS
.TP
.BI \-\-port " DEVICE"
The serial device.
.TP
.B \-\-demo
The simulated station.
.TP
.BR \-h ", " \-\-help
This text.
.SH EXIT STATUS
.TP
.B 0
Success.
.TP
.B 1
Differences.
.TP
.B 3
No station.
PAGE

# The program prints whatever help.txt of its folder holds.
cat >"$work/tool" <<'TOOL'
#!/bin/sh
cat "$(dirname "$0")/help.txt"
TOOL
chmod +x "$work/tool"

failures=0
check() {  # name, expected outcome (pass|fail), text the failure must name
  local name=$1 expected=$2 named=${3:-} out rc=0
  out=$("$checker" help "$work/tool" "$work/page.1" 2>&1) || rc=$?
  if [ "$expected" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: the check failed: $out"
    failures=$((failures + 1))
  elif [ "$expected" = fail ] && { [ $rc -eq 0 ] || ! grep -qF -- "$named" <<<"$out"; }; then
    echo "FAIL $name: expected a failure naming \"$named\", got rc $rc: $out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check "the page as written matches its help" pass
cp "$work/page.1" "$work/page.orig"
cp "$work/help.txt" "$work/help.orig"

# Each row: name | file changed (page or help) | sed script | text the failure names.
while IFS='|' read -r name file script named; do
  cp "$work/page.orig" "$work/page.1"
  cp "$work/help.orig" "$work/help.txt"
  if [ "$file" = page ]; then sed -i -e "$script" "$work/page.1"; else sed -i -e "$script" "$work/help.txt"; fi
  check "$name" fail "$named"
done <<'CASES'
an option of the help missing in the page|page|/^\.B \\-\\-demo$/,/^The simulated/d|--demo
an option in the page the help does not name|page|s/^\.B \\-\\-demo$/.B \\-\\-demon/|--demon
an option's argument that differs|page|s/" DEVICE"/" PATH"/|--port PATH
a command of the help missing in the page|help|s/^  status /  stats  /|stats
a command in the page the help does not name|page|s/^\.B status$/.B state/|state
a command's argument that differs|page|s/^\.BI read " FILE"/.BI read " DIR"/|read DIR
an exit code in the page the help does not give|page|s/^\.B 3$/.B 4/|4
an exit code of the help missing in the page|help|s/^3 no station\./3 no station, 5 no answer./|5
an option of the usage line missing in the synopsis|page|/^\.RB \[ \\-\\-demo \]$/d|--demo
a page without an EXIT STATUS section|page|/^\.SH EXIT STATUS$/,$d|EXIT STATUS
CASES

cp "$work/page.orig" "$work/page.1"
cp "$work/help.orig" "$work/help.txt"

# Formatting: the page as written formats cleanly; an undefined macro or a
# broken escape is a warning the check reports.
render() {  # name, expected, text
  local name=$1 expected=$2 named=${3:-} out rc=0
  out=$("$checker" render "$work/page.1" 2>&1) || rc=$?
  if [ "$expected" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: $out"
    failures=$((failures + 1))
  elif [ "$expected" = fail ] && { [ $rc -eq 0 ] || ! grep -qF -- "$named" <<<"$out"; }; then
    echo "FAIL $name: expected a warning naming \"$named\", got rc $rc: $out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
render "the page as written formats without a warning" pass
echo '.XY undefined' >>"$work/page.1"
render "an undefined macro is reported" fail "XY"
cp "$work/page.orig" "$work/page.1"
echo 'a \(zz broken character' >>"$work/page.1"
render "an unknown special character is reported" fail "zz"

# The program itself failing is a failure too.
printf '#!/bin/sh\nexit 3\n' >"$work/tool"
cp "$work/page.orig" "$work/page.1"
check "a program whose --help fails" fail "--help failed"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
