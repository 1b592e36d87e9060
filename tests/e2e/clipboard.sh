#!/bin/sh
# The clipboard shared with another program (xclip), on a real X server, from the keyboard:
# Base64 text that xclip serves, pasted with Ctrl+V, opens the text pane, whose Save (Ctrl+S) gives
# the save dialog that offers "pasted" with the suffix of its content, and is decoded there, a
# data URI likewise with the suffix of its media type; files copied as a file manager
# copies them (text/uri-list) go the way dropped files go; Copy as Base64 (Ctrl+Shift+C) and
# Edit, Copy as Data URI put text on the clipboard that xclip reads back byte for byte, also
# when it is larger than one X request carries; and text dragged as a browser drags a selection
# opens the pane and is decoded like pasted text.
# Usage: clipboard.sh PATH-OF-kestravo PATH-OF-drag_source [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
drag_source=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

E2E_SHOTS=${3:-}
command -v xclip >/dev/null || e2e_fail "xclip is not installed (see scripts/packages.txt)"

files=$E2E_DIR/files
out=$files/out
mkdir -p "$out"
# A PNG signature and header, then noise: the content says PNG, the size needs several X
# requests (incremental transfer) each way.
{
  printf '\211PNG\r\n\032\n\000\000\000\015IHDR\000\000\000\001\000\000\000\001\010\006\000\000\000'
  head -c 1500000 /dev/urandom
} >"$files/photo.png"
printf 'S2VzdHJhdm8=\r\n' >"$files/note.b64"
printf 'Dear Ann,\n' >"$files/letter.txt"

server=""
source=""
stop_helpers() {
  e2e_stop $server $source
}
trap 'stop_helpers; e2e_cleanup' EXIT

# Lets xclip own the clipboard with the bytes on standard input, in TYPE when given, and waits
# until it serves them.
xclip_serves() {
  e2e_stop $server
  cat >"$E2E_DIR/served"
  xclip -quiet -selection clipboard ${1:+-t "$1"} -i "$E2E_DIR/served" >/dev/null 2>&1 &
  server=$!
  e2e_poll "xclip to own the clipboard" clipboard_is "$E2E_DIR/served" "${1:-}"
}

# True when the clipboard holds the bytes of FILE (as TYPE when given).
clipboard_is() {
  xclip -o -selection clipboard ${2:+-t "$2"} >"$E2E_DIR/clipboard" 2>/dev/null &&
    cmp -s "$1" "$E2E_DIR/clipboard"
}

paste_keys() {
  e2e_focus "$frame"
  e2e_keys ctrl+v
}

e2e_start_xvfb
e2e_start_program "$program"
frame=$(e2e_wait_window "Kestravo Decoder")

# Base64 on one line, as a web page or a JSON file holds it: Return takes the offered name, in
# the home folder, where a dialog starts before any file was chosen (pasted text has no folder).
base64 -w 0 "$files/photo.png" | xclip_serves
paste_keys
e2e_save_from_pane
dialog=$(e2e_wait_window "Save As")
e2e_shot paste-save
e2e_focus "$dialog"
e2e_keys Return
e2e_poll "the pasted Base64 to be decoded into pasted.png" cmp -s "$files/photo.png" \
  "$E2E_HOME/pasted.png"

# A data URI, as HTML or CSS holds one: the name comes from its media type, which says more
# than the content (plain text) would.
printf 'data:text/csv;charset=utf-8;base64,%s' "$(printf 'a,b\n1,2\n' | base64 -w 0)" |
  xclip_serves
paste_keys
e2e_save_from_pane
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
e2e_keys Return
csv_decoded() {
  printf 'a,b\n1,2\n' | cmp -s - "$E2E_HOME/pasted.csv"
}
e2e_poll "the pasted data URI to be decoded into pasted.csv" csv_decoded

# Files copied in a file manager: each to the save dialog of its direction.
printf 'file://%s\r\nfile://%s\r\n' "$files/note.b64" "$files/letter.txt" |
  xclip_serves text/uri-list
paste_keys
e2e_answer_save "$out/note.bin" files-decode-save
e2e_answer_save "$out/letter.b64" files-encode-save
note_decoded() {
  printf 'Kestravo' | cmp -s - "$out/note.bin"
}
letter_encoded() {
  printf 'RGVhciBBbm4sCg==\r\n' | cmp -s - "$out/letter.b64"
}
e2e_poll "the pasted Base64 file to be decoded" note_decoded
e2e_poll "the pasted text file to be encoded" letter_encoded

# Copy as Base64: one line, no line end, that xclip reads back whole.
e2e_focus "$frame"
e2e_keys ctrl+shift+c
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_type "$files/photo.png"
e2e_keys Return
base64 -w 0 "$files/photo.png" >"$E2E_DIR/expected"
e2e_poll "xclip to read the file's Base64 back" clipboard_is "$E2E_DIR/expected"
e2e_shot copied-base64
e2e_stop "$server"
server=""

# Copy as Data URI from the Edit menu; its media type from the content and the name.
e2e_focus "$frame"
e2e_keys alt+e
e2e_wait_windows 2
e2e_keys d
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_type "$files/photo.png"
e2e_keys Return
{
  printf 'data:image/png;base64,'
  base64 -w 0 "$files/photo.png"
} >"$E2E_DIR/expected"
e2e_poll "xclip to read the file's data URI back" clipboard_is "$E2E_DIR/expected"

# Text dragged as from a browser: a short Base64 text, dropped on the client area.
"$drag_source" --text "S2VzdHJhdm8sIGRyb3BwZWQ=" >"$E2E_DIR/drag.log" 2>"$E2E_DIR/drag.err" &
source=$!
e2e_wait_window "Drag source" >/dev/null
e2e_drag_from_source "$E2E_DIR/drag.log" text-over-the-window
e2e_save_from_pane
e2e_answer_save "$out/dropped.txt" drop-save
dropped() {
  printf 'Kestravo, dropped' | cmp -s - "$out/dropped.txt"
}
e2e_poll "the dropped text to be decoded" dropped

# Nothing of the pasted and dropped texts is left in the private place they were held in.
e2e_check "what the texts left behind" "" "$(ls -A "$E2E_DIR/runtime" | grep '^kestravo-' || true)"

e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "clipboard: OK"
