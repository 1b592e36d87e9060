#!/bin/sh
# The program as a screen reader meets it over AT-SPI, on a private session bus with the
# accessibility bus of at-spi2-core: a job's progress dialog holds a progress bar named "Percent
# Complete" and labelled by that line, and when the job ends well an alert shows with the text
# of the notification, "Kestravo: NAME decoded".
# Usage: screen_reader.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_fail "at-spi2-core is not installed (see scripts/packages.txt)"
command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is not installed (see scripts/packages.txt)"
dbus-daemon --session --nofork --print-address=1 >"$E2E_DIR/bus" 2>"$E2E_DIR/bus.err" &
bus=$!
a11y="" probe=""
trap 'e2e_stop ${probe:-} ${a11y:-} ${bus:-}; e2e_cleanup' EXIT
e2e_poll "the session bus" test -s "$E2E_DIR/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_DIR/bus")
export DBUS_SESSION_BUS_ADDRESS

e2e_start_xvfb
"$launcher" --launch-immediately >"$E2E_DIR/a11y.log" 2>&1 &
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
e2e_check "the alert" "alert|Kestravo: slow.b64 decoded" "$(grep '^alert|' "$E2E_DIR/heard")"
echo "screen reader: OK"
