#!/bin/sh
# Without a display the program says so in one line on standard error and exits with status 1.
# Usage: no_display.sh PATH-OF-kestravo
set -u
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>"$errors" >/dev/null
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1" >&2; exit 1; }
lines=$(wc -l <"$errors")
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on standard error, expected 1" >&2; exit 1; }
grep -q "display" "$errors" || { echo "FAIL: the message names no display" >&2; exit 1; }
echo "no display: OK"
