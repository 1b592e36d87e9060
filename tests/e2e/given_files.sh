#!/bin/sh
# Files given to the program, as a terminal or a file manager's "Open with" gives them: once the
# window is up, the save dialog of each file's direction comes, one after the other, and each
# conversion writes the right output. Then a conversion that reads without end (/dev/zero) is
# listed in the main window and stopped there from the keyboard, as a user without a mouse
# would (Tab to its Stop button, Space): its progress dialog goes, no box appears, the old target
# stays as it was, nothing else is left in its directory, and the trace shows its Closing line
# with the code of a stopped job.
# Usage: given_files.sh PATH-OF-kestravo [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

E2E_SHOTS=${2:-}

files=$E2E_DIR/files
mkdir -p "$files/out"
head -c 3000 /dev/urandom >"$files/photo.jpg"
base64 -w 76 "$files/photo.jpg" | sed 's/$/\r/' >"$files/photo.expected.b64"
printf 'S2VzdHJhdm8=\r\n' >"$files/note.b64"
printf 'old contents' >"$files/out/zero.b64"

# The trace viewer of this test reads a queue of the test's own.
KESTRAVO_TRACE_QUEUE=/kestravo-e2e-$$
export KESTRAVO_TRACE_QUEUE
"$(dirname "$program")/kestravo-trace" >"$E2E_DIR/trace.log" 2>&1 &
viewer=$!
trap 'e2e_stop ${viewer:-}; e2e_cleanup' EXIT
e2e_poll "the trace viewer" grep -q "reading" "$E2E_DIR/trace.log"

e2e_start_xvfb
cd "$files" || e2e_fail "no directory $files"
# A relative name counts from the directory the program was started in.
e2e_start_program "$program" note.b64 "$files/photo.jpg"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$files/out/note.bin" decode-save
e2e_answer_save "$files/out/photo.b64" encode-save
note_decoded() {
  printf 'Kestravo' | cmp -s - "$files/out/note.bin"
}
e2e_poll "the decoded note" note_decoded
e2e_poll "the encoded photo" cmp -s "$files/out/photo.b64" "$files/photo.expected.b64"
e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"

# The save dialog offers pic.jpg for a JPEG's Base64 text, and pic.jpg is another file: Return
# asks before replacing it, Return again keeps No and the dialog, and Escape leaves the file.
printf '\377\330\377\340\000\020JFIF\000' | base64 >"$files/pic.b64"
printf 'PRECIOUS' >"$files/pic.jpg"
e2e_start_program "$program" pic.b64
frame=$(e2e_wait_window "Kestravo Decoder")
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
e2e_keys Return
e2e_answer_replace "$dialog" Return
no_question() {
  ! e2e_replace_question "$1"
}
e2e_poll "the question to close" no_question "$dialog"
e2e_search --onlyvisible --name '^Save As$' | grep -qx "$dialog" ||
  e2e_fail "the save dialog closed on No"
e2e_shot replace-no
e2e_focus "$dialog"
e2e_keys Escape
e2e_poll "the save dialog to close" e2e_window_gone "$dialog" "Save As"
e2e_check "the file that No kept" "PRECIOUS" "$(cat "$files/pic.jpg")"
e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit

# An endless conversion, stopped from its row in the main window.
e2e_start_program "$program" /dev/zero
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$files/out/zero.b64" endless-save replace
e2e_wait_window "/dev/zero" >/dev/null
sleep 0.5
e2e_shot endless-listed
e2e_focus "$frame"
e2e_keys Tab space
e2e_poll "the stopped job's dialog to close" e2e_no_window_titled "/dev/zero"
e2e_shot endless-stopped
sleep 0.3
has_one_window() {
  [ "$(e2e_search --onlyvisible --pid "$(cat "$E2E_DIR/program.pid")" | wc -l)" -eq 1 ]
}
has_one_window || e2e_fail "a window other than the main window shows after Stop"
e2e_check "the old target" "old contents" "$(cat "$files/out/zero.b64")"
e2e_check "the output directory" "note.bin photo.b64 zero.b64" "$(ls -A "$files/out" | tr '\n' ' ' |
  sed 's/ $//')"
e2e_poll "the Closing line of the stopped job" grep -q "Closing $files/out/zero.b64 : rc = -5" \
  "$E2E_DIR/trace.log"
e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "given files: OK"
