#!/bin/sh
# One running program per desktop, under openbox, on a session bus of the test's own: a second
# `kestravo FILE` hands FILE to the program that runs (named relative to its own working folder),
# which asks where the output goes and converts it; the second ends at once with status 0 and
# shows no window. A second start without files only brings the first window forward. Without a
# session bus, or on another X server, a second program runs on its own, as it did before.
# Usage: one_program.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
other_display="" other=""
trap 'e2e_stop ${other:-} ${other_display:-}; e2e_cleanup' EXIT
e2e_start_session_bus
e2e_start_xvfb
e2e_start_openbox

files=$E2E_DIR/files
mkdir -p "$files"
printf 'S2VzdHJhdm8=\r\n' >"$files/note.b64"

# A later start, as a file manager's "Open with" makes it, from the folder of its files: its status.
second() {
  (cd "$files" && HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
    XDG_RUNTIME_DIR="$E2E_DIR/runtime" timeout 20 "$program" "$@" >"$E2E_DIR/second.log" 2>&1) &&
    echo 0 || echo $?
}

e2e_start_program "$program"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_check "the second start's status" 0 "$(second note.b64)"
e2e_answer_save "$files/note.txt"
e2e_poll "the file handed over to be decoded" test -s "$files/note.txt"
e2e_check "what was decoded" Kestravo "$(cat "$files/note.txt")"
e2e_check "main windows" 1 "$(e2e_search --onlyvisible --name '^Kestravo Decoder$' | wc -l)"

# Without files the first window comes to the front, over the window the user was in.
xmessage -name other "another program" &
other=$!
in_front() {
  [ "$(xdotool getactivewindow)" != "$frame" ]
}
e2e_poll "another window" in_front
e2e_check "a start without files" 0 "$(second)"
frame_active() { [ "$(xdotool getactivewindow)" = "$frame" ]; }
e2e_poll "the main window to come forward" frame_active
e2e_stop "$other"
other=""

# With no session bus to be reached, a second program runs on its own.
no_bus() {
  DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/no-bus HOME="$E2E_HOME" \
    XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_RUNTIME_DIR="$E2E_DIR/runtime" "$program" \
    >"$E2E_DIR/alone.log" 2>&1 &
  other=$!
}
no_bus
two_windows() { e2e_titled_count "Kestravo Decoder" 2; }
e2e_poll "a second main window without a session bus" two_windows
e2e_stop "$other"
other=""

# On another X server the program of the first is not this desktop's: the second runs there.
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp -noreset 4>"$E2E_DIR/display2" \
  >"$E2E_DIR/xvfb2.log" 2>&1 &
other_display=$!
e2e_poll "a second X server" test -s "$E2E_DIR/display2"
elsewhere=:$(tr -d '[:space:]' <"$E2E_DIR/display2")
DISPLAY=$elsewhere HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
  XDG_RUNTIME_DIR="$E2E_DIR/runtime" "$program" >"$E2E_DIR/elsewhere.log" 2>&1 &
other=$!
there() { DISPLAY=$elsewhere xdotool search --onlyvisible --name '^Kestravo Decoder$'; }
e2e_poll "the program on the other X server" there
e2e_check "main windows here" 1 "$(e2e_search --onlyvisible --name '^Kestravo Decoder$' | wc -l)"

e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "one program: OK"
