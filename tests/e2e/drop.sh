#!/bin/sh
# Files dropped on the main window from another program, over the X drag-and-drop protocol as a
# file manager drops them: the mouse presses in the drag source, moves over the main window's
# client area and lets go there. The drop is taken as a copy, and each file goes to the save
# dialog of its direction (a Base64 file to Decode's, any other to Encode's), whose conversion
# writes the right output.
# Usage: drop.sh PATH-OF-kestravo PATH-OF-drag_source [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"

E2E_SHOTS=${3:-}

files=$E2E_DIR/files
mkdir -p "$files/out"
printf 'S2VzdHJhdm8=\r\n' >"$files/greeting.b64"
printf 'Hello, Kestravo\n' >"$files/greeting.txt"

e2e_start_xvfb
e2e_start_program "$1"
e2e_wait_window "Kestravo Decoder" >/dev/null
"$2" "$files/greeting.b64" "$files/greeting.txt" >"$E2E_DIR/drag.log" 2>"$E2E_DIR/drag.err" &
source=$!
trap 'e2e_stop ${source:-}; e2e_cleanup' EXIT
e2e_wait_window "Drag source" >/dev/null

e2e_drag_from_source "$E2E_DIR/drag.log" over-the-window

e2e_answer_save "$files/out/greeting.bin" decode-save
e2e_answer_save "$files/out/greeting.out.b64" encode-save
decoded() {
  printf 'Kestravo' | cmp -s - "$files/out/greeting.bin"
}
encoded() {
  printf 'SGVsbG8sIEtlc3RyYXZvCg==\r\n' | cmp -s - "$files/out/greeting.out.b64"
}
e2e_poll "the dropped Base64 file to be decoded" decoded
e2e_poll "the dropped text to be encoded" encoded
echo "drop: OK"
