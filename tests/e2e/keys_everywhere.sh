#!/bin/sh
# The program's shortcuts while a progress dialog has the keyboard, with openbox or with no
# window manager: a job's progress dialog shows without taking the keyboard from the main window,
# and once the user turns to the dialog, Ctrl+E there opens Encode's open dialog and Ctrl+T the
# text pane; in the text pane Ctrl+D opens Decode's; Ctrl+Q in the progress dialog ends the
# program, as they do from the main window.
# Usage: keys_everywhere.sh PATH-OF-kestravo openbox|bare
here=$(dirname "$0")
. "$here/lib.sh"
writer=""
trap 'e2e_stop ${writer:-}; e2e_cleanup' EXIT

files=$E2E_DIR/files
mkdir -p "$files"
# A Base64 input whose writer holds it open: the job runs until the test lets it go.
mkfifo "$files/slow.b64"
(printf 'S2VzdHJhdm8=\r\n'; sleep 30) >"$files/slow.b64" &
writer=$!

e2e_start_xvfb
[ "$2" = openbox ] && e2e_start_openbox
e2e_start_program "$1" "$files/slow.b64"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$files/slow.bin"
dialog=$(e2e_wait_window "$files/slow.b64")
if [ "$2" = openbox ]; then
  # The window manager gave the keyboard back to the main window as the save dialog went; the
  # progress dialog that came after leaves it there.
  frame_active() { [ "$(xdotool getactivewindow)" = "$frame" ]; }
  e2e_poll "the main window to have the keyboard" frame_active
  sleep 0.3
  frame_active || e2e_fail "the progress dialog took the keyboard from the main window"
fi

e2e_focus "$dialog"
has_open() { e2e_find_window "Open"; }
e2e_retry "Encode's open dialog from the progress dialog" has_open e2e_keys ctrl+e
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_keys Escape
e2e_poll "the open dialog to close" e2e_window_gone "$open" "Open"

e2e_focus "$dialog"
has_pane() { e2e_find_window "Kestravo Text"; }
e2e_retry "the text pane from the progress dialog" has_pane e2e_keys ctrl+t
pane=$(e2e_wait_window "Kestravo Text")
e2e_focus "$pane"
e2e_retry "Decode's open dialog from the text pane" has_open e2e_keys ctrl+d
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_keys Escape
e2e_poll "the open dialog to close" e2e_window_gone "$open" "Open"

e2e_focus "$dialog"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status after Ctrl+Q in the progress dialog" 0 "$E2E_STATUS"
echo "keys everywhere ($2): OK"
