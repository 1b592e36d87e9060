#!/bin/sh
# The program as a screen reader meets it over AT-SPI, on a private session bus with the
# accessibility bus of at-spi2-core: a job's progress dialog holds a progress bar named "Percent
# Complete" and labelled by that line, and when the job ends well an alert shows with the line of
# its finished row in the main window ("Decoded NAME → OUTPUT (SIZE, KIND)"), which a screen
# reader finds there too, as a list item with its buttons Open, Show in Folder and the one that
# dismisses it.
# Usage: screen_reader.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_fail "at-spi2-core is not installed (see scripts/packages.txt)"
a11y="" probe=""
trap 'e2e_stop ${probe:-} ${a11y:-}; e2e_cleanup' EXIT
e2e_start_session_bus

e2e_start_xvfb
# The accessibility bus's socket goes in a runtime folder of the test's own, where another test's
# running at the same time cannot replace it.
mkdir -p "$E2E_DIR/a11y-runtime"
chmod 700 "$E2E_DIR/a11y-runtime"
XDG_RUNTIME_DIR="$E2E_DIR/a11y-runtime" "$launcher" --launch-immediately >"$E2E_DIR/a11y.log" 2>&1 &
a11y=$!

# A Base64 input whose writer holds it open for a while: the job runs until it lets go.
files=$E2E_DIR/files
mkdir -p "$files"
mkfifo "$files/slow.b64"
(printf 'S2VzdHJhdm8=\r\n'; sleep 2) >"$files/slow.b64" &

/usr/bin/python3 "$here/../support/screen_reader_probe.py" "$files/slow.b64" 30 \
  >"$E2E_DIR/heard" 2>"$E2E_DIR/probe.err" &
probe=$!
e2e_poll "the screen reader's probe" grep -qx ready "$E2E_DIR/heard"

# Qt speaks AT-SPI only when a screen reader asks for it, which this one does not.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_program "$1" "$files/slow.b64"
e2e_wait_window "Kestravo Decoder" >/dev/null
e2e_answer_save "$files/slow.bin"
e2e_poll "the progress bar to be heard" grep -q '^bar|' "$E2E_DIR/heard"
e2e_check "the progress bar, its name and its label" "bar|Percent Complete|Percent Complete" \
  "$(grep '^bar|' "$E2E_DIR/heard")"
e2e_poll "the decoded file" test -s "$files/slow.bin"
e2e_poll "the alert of the job's end" grep -q '^alert|' "$E2E_DIR/heard"
alert=$(grep '^alert|' "$E2E_DIR/heard")
# What the output is in words comes from the machine's MIME database.
case $alert in
"alert|Decoded slow.b64 → $files/slow.bin (8 bytes"*) ;;
*) e2e_fail "the alert: expected the finished row's line, got \"$alert\"" ;;
esac
e2e_poll "the finished row" grep -q '^button|Dismiss' "$E2E_DIR/heard"
e2e_check "the finished row as a screen reader finds it" \
  "item|${alert#alert|}
button|Open slow.bin
button|Show in Folder slow.bin
button|Dismiss slow.bin" "$(grep '^item|\|^button|' "$E2E_DIR/heard")"
echo "screen reader: OK"
