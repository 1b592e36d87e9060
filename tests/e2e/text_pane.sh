#!/bin/sh
# The text pane under openbox on a real X server, as a user and a screen reader meet it: a PNG
# data URI that xclip serves, pasted with Ctrl+V into the main window, opens the pane, where a
# screen reader (AT-SPI, on a private session bus) hears the image, "PNG", its size in pixels and
# the SHA-256 of the decoded bytes; Ctrl+S in the pane saves the image through the save dialog; a
# pasted PEM certificate shows "CERTIFICATE";
# text typed into the pane gives its Base64, which Copy puts on the clipboard byte for byte, in
# each layout and character set chosen from the keyboard.
# Usage: text_pane.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/pane_lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
for tool in xclip convert iconv sha256sum openssl dbus-daemon; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (see scripts/packages.txt)"
done
server=""
trap 'e2e_stop ${server:-}; pane_stop_helpers; e2e_cleanup' EXIT

files=$E2E_DIR/files
mkdir -p "$files"
pane_image "$files/tile.png"

pane_start_screen_reader
e2e_start_xvfb
e2e_start_openbox

# Lets xclip own the clipboard with FILE's bytes and waits until it serves them.
xclip_serves() {
  e2e_stop $server
  xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
  server=$!
  e2e_poll "xclip to own the clipboard" sh -c "xclip -o -selection clipboard | cmp -s - '$1'"
}

e2e_start_program "$program"
frame=$(e2e_wait_window "Kestravo Decoder")

printf 'data:image/png;base64,%s' "$(base64 -w 0 "$files/tile.png")" >"$files/tile.uri"
xclip_serves "$files/tile.uri"
e2e_focus "$frame"
e2e_keys ctrl+v
pane=$(e2e_wait_window "Kestravo Text")
e2e_poll "the pane to tell the image's size" hears "label|40 × 20 pixels, PNG"
e2e_poll "the pane to tell what was read" hears "label|Read: a data URI of type image/png"
e2e_poll "the pane to tell the SHA-256" hears "label|SHA-256: $pane_sha"
grep -q '^label|[0-9]* bytes, PNG image (image/png)$' "$E2E_DIR/heard" ||
  e2e_fail "the pane does not tell the type: $(cat "$E2E_DIR/heard")"
grep -q '^image|.*40 × 20 pixels, PNG$' "$E2E_DIR/heard" ||
  e2e_fail "no image named by its size: $(cat "$E2E_DIR/heard")"
e2e_shot pane-image

# Save in the pane: the save dialog of pasted text; the job writes the image.
e2e_save_from_pane
e2e_answer_save "$files/saved.png"
e2e_poll "the saved image" cmp -s "$files/tile.png" "$files/saved.png"

# A PEM certificate pasted into the main window shows as one.
pane_certificate "$files/cert.pem"
xclip_serves "$files/cert.pem"
e2e_focus "$frame"
e2e_keys ctrl+v
e2e_poll "the pane to tell of the PEM certificate" hears_matching '^label|Read: .*PEM.*CERTIFICATE'
grep -q '^label|[0-9]* bytes, .*(application/' "$E2E_DIR/heard" ||
  e2e_fail "the pane does not tell the certificate's type: $(cat "$E2E_DIR/heard")"

# Typed text: its Base64 in each layout and character set, read back from the clipboard.
e2e_stop $server
server=""
pane_forms 'Kestravo 1+1>2?' "$files"
e2e_focus "$pane"
e2e_keys ctrl+a Delete
e2e_type "$(cat "$files/text")"
e2e_poll "the pane to read the typed text" hears "label|Plain text: 15 characters"

form=""
clipboard_holds_form() {
  xclip -o -selection clipboard >"$E2E_DIR/clipboard" 2>/dev/null &&
    cmp -s "$files/$form" "$E2E_DIR/clipboard"
}
# Chooses the choice N (from 0) of the list whose label has the mnemonic KEY, then presses Copy:
# the same keys again do no harm, so a key lost on a busy machine is pressed again.
choose_and_copy() {
  choose_keys="alt+$choose_key Home"
  for _ in $(seq "$choose_index"); do choose_keys="$choose_keys Down"; done
  # shellcheck disable=SC2086
  e2e_keys_to "Kestravo Text" $choose_keys alt+c
}
# copies KEY N FORM: with the choice N of the list KEY, Copy gives the form FORM.
copies() {
  choose_key=$1 choose_index=$2 form=$3
  e2e_retry "Copy to give the form $form" clipboard_holds_form choose_and_copy
}
copies l 0 mime
copies l 1 lf
copies l 2 one
copies l 3 url
copies l 4 uri
copies h 1 utf16
copies h 2 latin1
e2e_shot pane-text

e2e_keys_to "Kestravo Text" Escape
e2e_poll "the pane to close" e2e_window_gone "$pane" "Kestravo Text"
e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "text pane: OK"
