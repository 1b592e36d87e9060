#!/bin/sh
# Where the file dialogs start with no directory stored, as a user started from the menu finds
# it: the program runs in "/", the open dialog starts in the home folder, the save dialog in the
# input's folder (so accepting the offered name puts the output beside its input), and the next
# open dialog in the folder used last.
# Usage: folders.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"

# Gives the keyboard to the newest visible window titled TITLE, finding it anew on each try: a
# window may be made again while it first shows, and a focus given to the old one fails.
focus_now() {
  wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid"
}

focus_titled() {
  e2e_poll "the window \"$1\" to take the keyboard" focus_now "$1"
}

files=$E2E_DIR/files
mkdir -p "$files"
# Bytes of no known kind: the save dialog offers the input's base name alone.
printf '\001\002\003\004\005\006' >"$files/other.dat"
printf 'AQIDBAUG\r\n' >"$E2E_HOME/inhome.b64"

# Types NAME into the dialog titled TITLE and presses Enter.
answer() {
  dialog=$(e2e_wait_window "$1")
  focus_titled "$1"
  dialog=$(e2e_find_window "$1")
  e2e_type "$2"
  e2e_keys Return
  e2e_poll "the $1 dialog to close" e2e_window_gone "$dialog" "$1"
}

# Takes the name the save dialog offers, as it stands.
accept_offer() {
  e2e_wait_window "Save As" >/dev/null
  focus_titled "Save As"
  dialog=$(e2e_find_window "Save As")
  e2e_keys Return
  e2e_poll "the save dialog to close" e2e_window_gone "$dialog" "Save As"
}

command_key() {
  focus_titled "Kestravo Decoder"
  e2e_keys "$1"
}

same_bytes() {
  cmp -s "$1" "$2"
}

e2e_start_xvfb
cd /
e2e_start_program "$1"
frame=$(e2e_wait_window "Kestravo Decoder")

# A bare name in the first open dialog is a file of the home folder.
command_key ctrl+d
answer "Open" "inhome.b64"
accept_offer
e2e_poll "the output beside its input in the home folder" same_bytes "$files/other.dat" \
  "$E2E_HOME/inhome"

# Encode: the output goes beside the input, in another folder.
command_key ctrl+e
answer "Open" "$files/other.dat"
accept_offer
e2e_poll "other.b64 beside other.dat" test -s "$files/other.b64"

# The next open dialog starts where the last one was left: a bare name is found there.
command_key ctrl+d
answer "Open" "other.b64"
accept_offer
e2e_poll "the decoded file beside its input" same_bytes "$files/other.dat" "$files/other"

[ ! -e /inhome ] && [ ! -e /other ] && [ ! -e /other.b64 ] ||
  e2e_fail "an output went to the working directory"
command_key ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "folders: OK"
