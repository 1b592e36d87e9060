#!/bin/sh
# The desktop program under a file size limit (ulimit -f): the system refuses a write past the
# limit, and the program says so in a box, as for a full disk, and goes on. It is not killed by
# the signal that such a write raises, and the old output file stays as it was.
# Usage: file_size_limit.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"

files=$E2E_DIR/files
mkdir -p "$files"
# 200 000 bytes make about 270 000 of Base64 text, far past the limit below.
head -c 200000 /dev/urandom >"$files/photo.jpg"
printf 'the file that was there before' >"$files/photo.b64"
cp "$files/photo.b64" "$files/old.b64"

e2e_start_xvfb
# 64 blocks are 32 KiB or 64 KiB, as the shell counts them: either way far less than the output.
e2e_start_program sh -c 'ulimit -f 64 && exec "$0" "$@"' "$1" "$files/photo.jpg"
e2e_wait_window "Kestravo Decoder" >/dev/null
save=$(e2e_wait_window "Save As")
e2e_focus "$save"
e2e_type "$files/photo.b64"
e2e_keys Return
e2e_answer_replace "$save" y
# The job's failure comes as a box of the program's caption over its main window.
e2e_poll "the box that says the write failed" e2e_titled_count "Kestravo Decoder" 2
grep -q . "$E2E_DIR/program.status" 2>/dev/null && e2e_fail "the program ended"
cmp -s "$files/photo.b64" "$files/old.b64" || e2e_fail "the old output file changed"
[ "$(ls -A "$files" | wc -l)" -eq 3 ] || e2e_fail "a file was left behind: $(ls -A "$files")"
e2e_focus "$(e2e_search --onlyvisible --name '^Kestravo Decoder$' | tail -n 1)"
e2e_keys Return
e2e_poll "the box to close" e2e_titled_count "Kestravo Decoder" 1
e2e_focus "$(e2e_wait_window "Kestravo Decoder")"
e2e_keys alt+f
e2e_wait_windows 2
e2e_keys x
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "file_size_limit: OK"
