#!/bin/sh
# The clipboard at its limits, as a hostile local user meets it, on a real X server with xclip
# as the other program: the program killed by each signal that ends it while a paste's save
# dialog asks leaves nothing of the text in $XDG_RUNTIME_DIR or $TMPDIR; a paste of exactly 64 MiB
# opens the text pane, whose Save gives the save dialog of decoding, one of a byte more to a box that offers to save the text,
# which is then written byte for byte and goes on to the save dialog of decoding like a dropped
# file; Copy as Base64 of /proc/self/pagemap (a file that says it is empty) ends in the question
# whether to encode it into a file, with the window answering throughout.
# Usage: paste_limits.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v xclip >/dev/null || e2e_fail "xclip is not installed (see scripts/packages.txt)"

files=$E2E_DIR/files
tmp=$E2E_DIR/tmp
mkdir -p "$files" "$tmp"
chmod 700 "$tmp"
ulimit -c 0

server=""
trap 'e2e_stop $server; e2e_cleanup' EXIT

# Lets xclip own the clipboard with FILE's bytes and waits until it serves them.
xclip_serves() {
  e2e_stop $server
  xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
  server=$!
  e2e_poll "xclip to own the clipboard" sh -c 'xclip -o -selection clipboard | head -c 4 | grep -q .'
}

left_behind() {
  ls -A "$E2E_DIR/runtime" "$tmp" | grep '^kestravo-' || true
}

boxes() {
  e2e_search --onlyvisible --name '^Kestravo Decoder$' | wc -l
}

has_box() {
  [ "$(boxes)" -ge 2 ]
}

e2e_start_xvfb
export TMPDIR="$tmp"

# A key, say, pasted to be decoded: the program ended while it asks where to.
printf 'c2VjcmV0IGtleQ==' >"$files/key.b64"
xclip_serves "$files/key.b64"
for case in TERM:143 INT:130 HUP:129 QUIT:131 USR1:138 ALRM:142 SEGV:139 ABRT:134; do
  signal=${case%:*}
  # A shell starts a program in the background with SIGINT and SIGQUIT ignored; a terminal's
  # program has them.
  e2e_start_program env --default-signal=INT,QUIT "$program"
  frame=$(e2e_wait_window "Kestravo Decoder")
  e2e_focus "$frame"
  e2e_keys ctrl+v
  e2e_save_from_pane
  e2e_wait_window "Save As" >/dev/null
  kill -"$signal" "$(cat "$E2E_DIR/program.pid")"
  e2e_wait_exit
  e2e_check "exit status after SIG$signal" "${case#*:}" "$E2E_STATUS"
  e2e_check "what the pasted text left after SIG$signal" "" "$(left_behind)"
done

# Text of exactly the limit and of a byte more.
head -c $((64 << 20)) /dev/zero | tr '\0' 'A' >"$files/limit.b64"
cp "$files/limit.b64" "$files/over.b64"
printf 'A' >>"$files/over.b64"
e2e_start_program "$program"
frame=$(e2e_wait_window "Kestravo Decoder")
xclip_serves "$files/limit.b64"
e2e_focus "$frame"
e2e_keys ctrl+v
e2e_save_from_pane
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
e2e_keys Escape
e2e_poll "the save dialog to close" e2e_window_gone "$dialog" "Save As"

xclip_serves "$files/over.b64"
e2e_focus "$frame"
e2e_keys ctrl+v
e2e_poll "the box about a text too large to paste" has_box
box=$(e2e_search --onlyvisible --name '^Kestravo Decoder$' | grep -vx "$frame" | head -n 1)
e2e_focus "$box"
e2e_keys Return
e2e_answer_save "$files/saved.b64"
# Put in place only once it is whole.
e2e_poll "the text saved byte for byte" cmp -s "$files/over.b64" "$files/saved.b64"
# The saved file goes on to the save dialog of decoding.
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
e2e_keys Escape
e2e_poll "the save dialog to close" e2e_window_gone "$dialog" "Save As"
e2e_check "what the pasted texts left" "" "$(left_behind)"

# Copy as Base64 of a file that says it is empty and goes on for ever (the link is opened by the
# program, so it reads its own).
ln -s /proc/self/pagemap "$files/pagemap"
printf 'before' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
e2e_stop $server
server=$!
e2e_focus "$frame"
e2e_keys ctrl+shift+c
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_type "$files/pagemap"
e2e_keys Return
e2e_poll "the question whether to encode it into a file" has_box
box=$(e2e_search --onlyvisible --name '^Kestravo Decoder$' | grep -vx "$frame" | head -n 1)
e2e_focus "$box"
e2e_keys Escape
e2e_poll "the question to close" sh -c "[ \"\$(xdotool search --onlyvisible --name '^Kestravo Decoder\$' | wc -l)\" -eq 1 ]"
e2e_check "the clipboard after the refused copy" before "$(xclip -o -selection clipboard)"

e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "paste limits: OK"
