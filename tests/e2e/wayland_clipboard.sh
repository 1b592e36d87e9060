#!/bin/sh
# The clipboard under a Wayland compositor (sway, headless), shared with wl-clipboard, from the
# keyboard: Base64 text and a data URI that wl-copy serves, pasted with Ctrl+V, open the text pane,
# whose Save (Ctrl+S) decodes them into the files chosen in the save dialog; Copy as Base64 (Ctrl+Shift+C) puts text on the clipboard
# that wl-paste reads back byte for byte.
# Usage: wayland_clipboard.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/wayland_lib.sh"
server=""
stop_server() {
  e2e_stop $server
  server=""
}
trap 'stop_server; e2e_stop_sway; e2e_cleanup' EXIT
for tool in wl-copy wl-paste; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (see scripts/packages.txt)"
done

files=$E2E_DIR/files
mkdir -p "$files"
head -c 300000 /dev/urandom >"$files/noise.bin"

# Lets wl-copy own the clipboard with the bytes on standard input and waits until it serves them.
wl_copy_serves() {
  stop_server
  cat >"$E2E_DIR/served"
  wl-copy --foreground <"$E2E_DIR/served" >/dev/null 2>&1 &
  server=$!
  e2e_poll "wl-copy to own the clipboard" clipboard_is "$E2E_DIR/served"
}

clipboard_is() {
  wl-paste --no-newline >"$E2E_DIR/clipboard" 2>/dev/null && cmp -s "$1" "$E2E_DIR/clipboard"
}

has_save() { e2e_sway_find_window "Save As"; }
has_pane() { e2e_sway_find_window "Kestravo Text"; }
has_open() { e2e_sway_find_window "Open"; }
no_main_window() { e2e_sway_window_gone "$frame"; }

# Pastes into the main window, saves from the text pane that opens, and answers the save dialog
# with PATH.
paste_into() {
  e2e_sway_command "$frame" has_pane -M ctrl -k v -m ctrl
  pane=$(e2e_sway_wait_window "Kestravo Text")
  e2e_sway_command "$pane" has_save -M ctrl -k s -m ctrl
  dialog=$(e2e_sway_wait_window "Save As")
  e2e_poll "the save dialog to take the keyboard" e2e_sway_focused "$dialog"
  e2e_sway_keys -M ctrl a -m ctrl "$1"
  e2e_sway_keys -k Return
  e2e_poll "the save dialog to close" e2e_sway_window_gone "$dialog"
}

e2e_start_sway
e2e_start_program "$1"
frame=$(e2e_sway_wait_window "Kestravo Decoder")

base64 -w 0 "$files/noise.bin" | wl_copy_serves
paste_into "$files/noise.out"
e2e_poll "the pasted Base64 to be decoded" cmp -s "$files/noise.bin" "$files/noise.out"

printf 'data:text/plain;base64,S2VzdHJhdm8sIFdheWxhbmQ=' | wl_copy_serves
paste_into "$files/note.txt"
note_decoded() {
  printf 'Kestravo, Wayland' | cmp -s - "$files/note.txt"
}
e2e_poll "the pasted data URI to be decoded" note_decoded
stop_server

e2e_sway_command "$frame" has_open -M ctrl -M shift -k c -m shift -m ctrl
open=$(e2e_sway_wait_window "Open")
e2e_poll "the open dialog to take the keyboard" e2e_sway_focused "$open"
e2e_sway_keys "$files/noise.bin"
e2e_sway_keys -k Return
base64 -w 0 "$files/noise.bin" >"$E2E_DIR/expected"
e2e_poll "wl-paste to read the file's Base64 back" clipboard_is "$E2E_DIR/expected"

e2e_sway_command "$frame" no_main_window -M ctrl -k q -m ctrl
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "wayland clipboard: OK"
