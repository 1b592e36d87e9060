#!/bin/sh
# Base64 wrapped as other programs write it, on a real X server, from the keyboard: a PEM
# certificate that openssl made, served by xclip and pasted with Ctrl+V, opens the text pane,
# whose Save offers pasted.der and writes the certificate's DER bytes; a uuencode -m file from
# sharutils, decoded from File, Decode, has the save dialog offer the name that the text gives
# (its last part only) and writes the file's bytes. A text damaged in its last group fails in a
# box and writes nothing.
# Usage: wrapped.sh PATH-OF-kestravo [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"

E2E_SHOTS=${2:-}
for tool in xclip openssl uuencode; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (see scripts/packages.txt)"
done

files=$E2E_DIR/files
mkdir -p "$files"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$files/key.pem" -out "$files/cert.pem" \
  -subj /CN=kestravo -days 2 2>/dev/null || e2e_fail "openssl made no certificate"
openssl x509 -in "$files/cert.pem" -outform DER -out "$files/cert.der"
head -c 5000 /dev/urandom >"$files/source.bin"
uuencode -m "$files/source.bin" ../elsewhere/photo.jpg >"$files/photo.uu"
printf 'aGVsbG8gd29ybGQhx\n' >"$files/damaged.b64"

server=""
stop_helpers() {
  e2e_stop $server
}
trap 'stop_helpers; e2e_cleanup' EXIT

e2e_start_xvfb
e2e_start_program "$1"
frame=$(e2e_wait_window "Kestravo Decoder")

# The certificate as a browser or a terminal copies it: the text pane reads its PEM block.
xclip -quiet -selection clipboard -i "$files/cert.pem" >/dev/null 2>&1 &
server=$!
served() {
  xclip -o -selection clipboard 2>/dev/null | cmp -s - "$files/cert.pem"
}
e2e_poll "xclip to own the clipboard" served
e2e_focus "$frame"
e2e_keys ctrl+v
e2e_save_from_pane
dialog=$(e2e_wait_window "Save As")
e2e_shot pem-save
e2e_focus "$dialog"
e2e_keys Return
e2e_poll "the pasted certificate to be decoded into pasted.der" cmp -s "$files/cert.der" \
  "$E2E_HOME/pasted.der"
e2e_stop "$server"
server=""

# File, Decode of the uuencode -m file: Return takes the offered name, beside the input.
e2e_focus "$frame"
e2e_keys ctrl+d
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_type "$files/photo.uu"
e2e_keys Return
e2e_wait_titled "Open" 0
save=$(e2e_wait_window "Save As")
e2e_shot uu-save
e2e_focus "$save"
e2e_keys Return
e2e_poll "the uuencode -m file to be decoded into photo.jpg" cmp -s "$files/source.bin" \
  "$files/photo.jpg"

# A damaged text: the job fails in a box, and no file is made.
e2e_focus "$frame"
e2e_keys ctrl+d
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_type "$files/damaged.b64"
e2e_keys Return
e2e_wait_titled "Open" 0
save=$(e2e_wait_window "Save As")
e2e_focus "$save"
e2e_type "$files/damaged.out"
e2e_keys Return
e2e_wait_titled "Kestravo Decoder" 2 "the failure's box"
e2e_shot damaged-box
[ ! -e "$files/damaged.out" ] || e2e_fail "a damaged text made an output file"
e2e_focus "$(e2e_search --onlyvisible --name '^Kestravo Decoder$' | tail -n 1)"
e2e_keys Return
e2e_wait_titled "Kestravo Decoder" 1
echo "wrapped: OK"
