#!/bin/sh
# The text pane under a Wayland compositor (sway, headless), shared with wl-clipboard, keys typed
# with wtype: a PNG data URI pasted with Ctrl+V opens the pane, where a screen reader (AT-SPI, on a
# private session bus) hears the image, "PNG", its size in pixels and the SHA-256 of the decoded
# bytes; Ctrl+S saves the image; a pasted PEM certificate shows "CERTIFICATE"; typed text gives its Base64, which Copy puts on the clipboard
# byte for byte, in each layout and character set chosen from the keyboard.
# Usage: text_pane_wayland.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/wayland_lib.sh"
. "$here/pane_lib.sh"
for tool in wl-copy wl-paste convert iconv sha256sum openssl dbus-daemon; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (see scripts/packages.txt)"
done
server=""
stop_server() {
  e2e_stop $server
  server=""
}
trap 'stop_server; e2e_stop_sway; pane_stop_helpers; e2e_cleanup' EXIT

files=$E2E_DIR/files
mkdir -p "$files"
pane_image "$files/tile.png"
printf 'data:image/png;base64,%s' "$(base64 -w 0 "$files/tile.png")" >"$files/tile.uri"

clipboard_is() {
  wl-paste --no-newline >"$E2E_DIR/clipboard" 2>/dev/null && cmp -s "$1" "$E2E_DIR/clipboard"
}

pane_start_screen_reader
e2e_start_sway
e2e_start_program "$1"
frame=$(e2e_sway_wait_window "Kestravo Decoder")

wl-copy --foreground <"$files/tile.uri" >/dev/null 2>&1 &
server=$!
e2e_poll "wl-copy to own the clipboard" clipboard_is "$files/tile.uri"
has_pane() { e2e_sway_find_window "Kestravo Text"; }
e2e_sway_command "$frame" has_pane -M ctrl -k v -m ctrl
pane=$(e2e_sway_wait_window "Kestravo Text")
e2e_poll "the pane to tell the image's size" hears "label|40 × 20 pixels, PNG"
e2e_poll "the pane to tell the SHA-256" hears "label|SHA-256: $pane_sha"
grep -q '^label|[0-9]* bytes, PNG image (image/png)$' "$E2E_DIR/heard" ||
  e2e_fail "the pane does not tell the type: $(cat "$E2E_DIR/heard")"
grep -q '^image|.*40 × 20 pixels, PNG$' "$E2E_DIR/heard" ||
  e2e_fail "no image named by its size: $(cat "$E2E_DIR/heard")"
stop_server

has_save() { e2e_sway_find_window "Save As"; }
e2e_sway_command "$pane" has_save -M ctrl -k s -m ctrl
dialog=$(e2e_sway_wait_window "Save As")
e2e_poll "the save dialog to take the keyboard" e2e_sway_focused "$dialog"
e2e_sway_keys -M ctrl a -m ctrl "$files/saved.png"
e2e_sway_keys -k Return
e2e_poll "the save dialog to close" e2e_sway_window_gone "$dialog"
e2e_poll "the saved image" cmp -s "$files/tile.png" "$files/saved.png"

# A PEM certificate pasted into the main window shows as one.
pane_certificate "$files/cert.pem"
wl-copy --foreground <"$files/cert.pem" >/dev/null 2>&1 &
server=$!
e2e_poll "wl-copy to own the clipboard" clipboard_is "$files/cert.pem"
tells_certificate() { hears_matching '^label|Read: .*PEM.*CERTIFICATE'; }
e2e_sway_command "$frame" tells_certificate -M ctrl -k v -m ctrl
stop_server

pane_forms 'Kestravo 1+1>2?' "$files"
e2e_sway_focus "$pane"
e2e_sway_keys -M ctrl a -m ctrl -k Delete
e2e_sway_keys "$(cat "$files/text")"
e2e_poll "the pane to read the typed text" hears "label|Plain text: 15 characters"

form=""
clipboard_holds_form() { clipboard_is "$files/$form"; }
# copies KEY N FORM: with the choice N (from 0) of the list whose label has the mnemonic KEY,
# Copy gives the form FORM. The same keys again do no harm, so a key lost is pressed again.
copies() {
  form=$3
  set -- -M alt "$1" -m alt -k Home $(for _ in $(seq "$2"); do printf ' -k Down'; done) -M alt c -m alt
  e2e_sway_command "$pane" clipboard_holds_form "$@"
}
copies l 0 mime
copies l 1 lf
copies l 2 one
copies l 3 url
copies l 4 uri
copies h 1 utf16
copies h 2 latin1

no_pane() { e2e_sway_window_gone "$pane"; }
e2e_sway_command "$pane" no_pane -k Escape
no_main_window() { e2e_sway_window_gone "$frame"; }
e2e_sway_command "$frame" no_main_window -M ctrl -k q -m ctrl
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "text pane under Wayland: OK"
