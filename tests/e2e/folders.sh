#!/bin/sh
# Where the file dialogs start with no directory stored, as a user started from the menu finds
# it: the program runs in "/", the open dialog starts in the home folder, the save dialog in the
# input's folder (so accepting the offered name puts the output beside its input), and the next
# open dialog in the folder used last.
# Usage: folders.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"

files=$E2E_DIR/files
mkdir -p "$files"
# Bytes of no known kind: the save dialog offers the input's base name alone.
printf '\001\002\003\004\005\006' >"$files/other.dat"
printf 'AQIDBAUG\r\n' >"$E2E_HOME/inhome.b64"

has_open() { e2e_titled_count "Open" 1; }
has_save() { e2e_titled_count "Save As" 1; }
no_open() { e2e_no_window_titled "Open"; }
no_save() { e2e_no_window_titled "Save As"; }

# A command key to the main window, until the open dialog shows.
command_key() {
  e2e_retry "the open dialog of $1" has_open e2e_keys_to "Kestravo Decoder" "$1"
}

# Types NAME into the open dialog, which starts with an empty name, and presses Enter.
answer_open() {
  dialog=$(e2e_wait_window "Open")
  e2e_focus "$dialog"
  e2e_type "$1"
  e2e_keys Return
  e2e_poll "the open dialog to take $1" no_open
}

# Takes the name the save dialog offers, as it stands.
accept_offer() {
  e2e_poll "the save dialog" has_save
  e2e_retry "the save dialog to close" no_save e2e_keys_to "Save As" Return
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
answer_open "inhome.b64"
accept_offer
e2e_poll "the output beside its input in the home folder" same_bytes "$files/other.dat" \
  "$E2E_HOME/inhome"

# Encode: the output goes beside the input, in another folder.
command_key ctrl+e
answer_open "$files/other.dat"
accept_offer
e2e_poll "other.b64 beside other.dat" test -s "$files/other.b64"

# The next open dialog starts where the last one was left: a bare name is found there.
command_key ctrl+d
answer_open "other.b64"
accept_offer
e2e_poll "the decoded file beside its input" same_bytes "$files/other.dat" "$files/other"

[ ! -e /inhome ] && [ ! -e /other ] && [ ! -e /other.b64 ] ||
  e2e_fail "an output went to the working directory"
e2e_keys_to "Kestravo Decoder" ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "folders: OK"
