#!/bin/sh
# The desktop program under a real Wayland compositor (sway, headless), driven from the keyboard:
# its windows carry the desktop entry's app id; File, Encode and File, Decode through the open
# and save dialogs write what other tools make of the input; a long job is stopped from its row
# (Tab to its Stop button, Space) and its dialog goes; starting a job never marks a window
# urgent; Ctrl+E in a progress dialog opens Encode; a second `kestravo FILE` hands FILE to the program that runs, over a session bus of the
# test's own, and ends with status 0; Ctrl+Q ends the program with status 0.
# Usage: wayland.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/wayland_lib.sh"
reader=""
trap 'e2e_stop ${reader:-}; e2e_stop_sway; e2e_cleanup' EXIT

files=$E2E_DIR/files
mkdir -p "$files"
head -c 4000 /dev/urandom >"$files/photo.jpg"
base64 -w 76 "$files/photo.jpg" | sed 's/$/\r/' >"$files/expected.b64"

e2e_start_session_bus
e2e_start_sway
e2e_start_program "$1"
frame=$(e2e_sway_wait_window "Kestravo Decoder")

app_ids() {
  e2e_sway_windows | cut -f 2 | sort -u | tr '\n' ' '
}
e2e_check "the main window's app id" "org.kestravo.Kestravo " "$(app_ids)"

no_urgent_window() {
  ! e2e_sway_windows | cut -f 3 | grep -qx true
}

# Types PATH over what the file dialog DIALOG offers, once the dialog has the keyboard, and
# presses Enter.
answer() {
  e2e_poll "the file dialog to take the keyboard" e2e_sway_focused "$1"
  e2e_sway_keys -M ctrl a -m ctrl "$2"
  e2e_sway_keys -k Return
  if [ -n "${3:-}" ]; then
    e2e_poll "the question about replacing $2" two_titled "Save As"
    # The question is a window of its own: its answer goes once it has the keyboard, or the key
    # would land in the dialog's name field.
    question=$(e2e_sway_windows | awk -F '\t' -v dialog="$1" '$5 == "Save As" && $1 != dialog {
      print $1; exit }')
    e2e_poll "the question about replacing $2 to take the keyboard" e2e_sway_focused "$question"
    e2e_sway_keys y
  fi
  e2e_poll "the file dialog to close" e2e_sway_window_gone "$1"
}

two_titled() {
  [ "$(e2e_sway_windows | cut -f 5 | grep -cx "$1")" -eq 2 ]
}

has_open() { e2e_sway_find_window "Open"; }
no_main_window() { e2e_sway_window_gone "$frame"; }

# Chooses Encode (e) or Decode (d) from the keyboard, answers the open dialog with INPUT and the
# save dialog with OUTPUT, typed over the name it offers, and Yes to replacing it when REPLACE
# is given.
convert() {
  e2e_sway_command "$frame" has_open -M ctrl -k "$1" -m ctrl
  dialog=$(e2e_sway_wait_window "Open")
  e2e_check "the open dialog's app id" "org.kestravo.Kestravo " "$(app_ids)"
  answer "$dialog" "$2"
  answer "$(e2e_sway_wait_window "Save As")" "$3" "${4:-}"
}

written() {
  cmp -s "$1" "$2" && ! e2e_sway_find_window "$3"
}

convert e "$files/photo.jpg" "$files/photo.b64"
e2e_poll "the encoded file" written "$files/expected.b64" "$files/photo.b64" "$files/photo.jpg"
no_urgent_window || e2e_fail "a window turned urgent: $(e2e_sway_windows)"
convert d "$files/photo.b64" "$files/decoded.jpg"
e2e_poll "the decoded file" written "$files/photo.jpg" "$files/decoded.jpg" "$files/photo.b64"
no_urgent_window || e2e_fail "a window turned urgent: $(e2e_sway_windows)"

# A second start hands its file to the program that runs, which asks where the output goes.
second=0
HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" XDG_RUNTIME_DIR="$E2E_DIR/runtime" \
  timeout 20 "$1" "$files/photo.b64" >"$E2E_DIR/second.log" 2>&1 || second=$?
e2e_check "the second start's status" 0 "$second"
answer "$(e2e_sway_wait_window "Save As")" "$files/again.jpg"
e2e_poll "the file handed over, decoded" written "$files/photo.jpg" "$files/again.jpg" \
  "$files/photo.b64"
e2e_check "main windows" 1 "$(e2e_sway_windows | cut -f 5 | grep -cx "Kestravo Decoder")"

# A long job: a big sparse input, its output a named pipe read and thrown away. It runs in a
# program started afresh, so that the keyboard starts at the top of the list: the finished rows of
# the jobs above keep it among their buttons, where the Tab below would land instead of on Stop.
e2e_sway_command "$frame" no_main_window -M ctrl q -m ctrl
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
e2e_start_program "$1"
frame=$(e2e_sway_wait_window "Kestravo Decoder")
truncate -s 8G "$files/big.bin"
mkfifo "$files/big.b64"
cat "$files/big.b64" >/dev/null 2>&1 &
reader=$!
convert e "$files/big.bin" "$files/big.b64" replace
progress=$(e2e_sway_wait_window "$files/big.bin")
sleep 0.5
no_urgent_window || e2e_fail "a window turned urgent as the job started: $(e2e_sway_windows)"
# The program's shortcuts work from the progress dialog too: Ctrl+E there opens Encode.
e2e_sway_command "$progress" has_open -M ctrl -k e -m ctrl
open=$(e2e_sway_wait_window "Open")
e2e_poll "the open dialog to take the keyboard" e2e_sway_focused "$open"
e2e_sway_keys -k Escape
e2e_poll "the open dialog to close" e2e_sway_window_gone "$open"
e2e_sway_focus "$frame"
e2e_sway_keys -k Tab -k space
e2e_poll "the stopped job's dialog to close" e2e_sway_window_gone "$progress"

e2e_sway_command "$frame" no_main_window -M ctrl q -m ctrl
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "wayland: OK"
