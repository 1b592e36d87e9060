#!/bin/sh
# File, Encode and File, Decode on a real X server, driven from the keyboard as a person would:
# the menu, a path typed into the open dialog, a path typed into the save dialog, the progress
# dialog coming and going, and the output compared with what other tools make of the input. Then
# a name of no file refused by the open dialog, the Base64 directory stored through Configuration
# and found by the next Decode, and File, Exit with status 0.
# Usage: commands.sh PATH-OF-kestravo [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"

shots=${2:-}
shot() {
  if [ -n "$shots" ]; then
    e2e_screenshot "$shots/$1.png"
  fi
}

# The newest window of that title: a message box stands above the dialog it belongs to.
newest_window_titled() {
  e2e_search --onlyvisible --name "^$1\$" | tail -n 1
}

# Chooses FILE-MENU-KEY in the File menu of the main window.
file_menu() {
  e2e_focus "$frame"
  e2e_keys alt+f
  e2e_wait_windows 2
  e2e_keys "$1"
}

# Types a name into the file dialog titled TITLE and presses Enter.
answer_file_dialog() {
  dialog=$(e2e_wait_window "$1")
  e2e_focus "$dialog"
  e2e_type "$2"
  shot "$3"
  e2e_keys Return
}

# The job is over when its output is complete and its progress dialog, titled with its input
# path, has gone.
job_done() {
  cmp -s "$2" "$3" && ! e2e_find_window "$1"
}

# Converts INPUT into OUTPUT with FILE-MENU-KEY and waits until OUTPUT holds EXPECTED. The
# dialogs are given TYPED-INPUT and TYPED-OUTPUT when these are named, else the two paths.
convert() {
  key=$1 input=$2 output=$3 expected=$4 name=$5
  file_menu "$key"
  answer_file_dialog "Open" "${6:-$input}" "$name-open"
  answer_file_dialog "Save As" "${7:-$output}" "$name-save"
  e2e_wait_titled "Save As" 0
  shot "$name-job"
  e2e_poll "the $name job to write $output" job_done "$input" "$expected" "$output"
}

mkdir -p "$E2E_DIR/files" "$E2E_DIR/base64" "$E2E_DIR/binary"
files=$E2E_DIR/files
# 4000 bytes make 70 full lines and a shorter last one.
head -c 4000 /dev/urandom >"$files/photo.jpg"
base64 -w 76 "$files/photo.jpg" | sed 's/$/\r/' >"$files/expected.b64"
cp "$files/expected.b64" "$files/photo.b64"

e2e_start_xvfb
e2e_start_program "$1"
frame=$(e2e_wait_window "Kestravo Decoder")

convert e "$files/photo.jpg" "$files/encoded.b64" "$files/expected.b64" encode
convert d "$files/photo.b64" "$files/decoded.jpg" "$files/photo.jpg" decode

# A name of no file: the message box comes over the open dialog, which stays after it.
file_menu d
answer_file_dialog "Open" "$files/missing.b64" missing-open
e2e_wait_titled "Open" 2
shot missing-refused
e2e_focus "$(newest_window_titled "Open")"
e2e_keys Return
e2e_wait_titled "Open" 1
e2e_focus "$(e2e_wait_window "Open")"
e2e_keys Escape
e2e_wait_titled "Open" 0
e2e_titled_count "Save As" 0 || e2e_fail "a save dialog followed the Cancel"
[ ! -e "$files/missing.b64" ] || e2e_fail "the refused name was created"

# The Base64 directory stored through Configuration is where the next Decode starts: a bare
# name typed there names a file that exists only in that directory. The keyboard starts in the
# first field and Tab goes down the dialog, past each directory's "Browse…".
printf 'S2VzdHJhdm8=\r\n' >"$E2E_DIR/base64/only.b64"
e2e_focus "$frame"
e2e_keys alt+c
config=$(e2e_wait_window "Configuration")
e2e_focus "$config"
e2e_type "*.b64"
e2e_keys Tab
e2e_type "$E2E_DIR/base64"
e2e_keys Tab Tab
e2e_type "$E2E_DIR/binary"
shot configuration
e2e_keys Return
e2e_wait_titled "Configuration" 0
printf 'Kestravo' >"$files/only.expected"
convert d "$E2E_DIR/base64/only.b64" "$E2E_DIR/binary/only.bin" "$files/only.expected" stored \
  only.b64 only.bin

file_menu x
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "commands: OK"
