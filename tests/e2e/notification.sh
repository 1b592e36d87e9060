#!/bin/sh
# A long job's end told in a desktop notification, through a stand-in for the desktop's
# notification service on a session bus of the test's own. Three decodes read named pipes whose
# writers hold them open for more than ten seconds. The first ends while the main window is the
# active one: no notification. Then the user turns to another program; the second ends: "Kestravo:
# second.b64 decoded" with the output's path; the third, whose output directory has gone, fails:
# "Kestravo: third.b64 failed: " and the reason, and its failure box shows as always.
# Usage: notification.sh PATH-OF-kestravo PATH-OF-drag_source
here=$(dirname "$0")
. "$here/lib.sh"

trap 'e2e_stop ${service:-} ${other:-}; e2e_cleanup' EXIT
e2e_start_session_bus
/usr/bin/python3 "$here/../support/fake_notifications.py" >"$E2E_DIR/notices" 2>&1 &
service=$!
e2e_poll "the notification service" grep -qx ready "$E2E_DIR/notices"

files=$E2E_DIR/files
mkdir -p "$files/out" "$files/gone"
# Each writer holds its pipe for this many seconds once the job has opened it.
for pipe in first:10.5 second:11.5 third:12; do
  name=${pipe%%:*}
  mkfifo "$files/$name.b64"
  (printf 'S2VzdHJhdm8=\r\n'; sleep "${pipe#*:}") >"$files/$name.b64" &
done

e2e_start_xvfb
"$2" >/dev/null 2>&1 &
other=$!
elsewhere=$(e2e_wait_window "Drag source")
e2e_start_program "$1" "$files/first.b64" "$files/second.b64" "$files/third.b64"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$files/out/first.bin"
e2e_answer_save "$files/out/second.bin"
e2e_answer_save "$files/gone/third.bin"
# The folder goes once the third job has made its output there, unnamed until the job ends: taken
# away before, the job could not even start its output and would fail at once.
output_in_gone() {
  ls -l "/proc/$(cat "$E2E_DIR/program.pid")/fd" 2>/dev/null | grep -qF -- "-> $files/gone/"
}
e2e_poll "the third job's output in its folder" output_in_gone
rmdir "$files/gone"
# The user turns to the main window once the last job's progress dialog shows.
e2e_wait_window "$files/third.b64" >/dev/null

e2e_focus "$frame"
E2E_TIMEOUT=30 e2e_poll "the first job to end" test -e "$files/out/first.bin"
# Its output is in place before the program releases the job, which it tells of then.
first_dialog_gone() {
  ! e2e_search --onlyvisible --name "^$files/first.b64\$" | grep -q .
}
e2e_poll "the first job's progress dialog to close" first_dialog_gone
e2e_focus "$elsewhere"
count_notices() {
  [ "$(grep -c '^Kestravo|' "$E2E_DIR/notices")" -ge "$1" ]
}
E2E_TIMEOUT=30 e2e_poll "the first notification" count_notices 1
# The user stays in the other program while the last job ends.
e2e_focus "$elsewhere"
E2E_TIMEOUT=30 e2e_poll "two notifications" count_notices 2
# The failure box stands beside the main window, both titled with the program's caption.
e2e_poll "the third job's failure box" e2e_titled_count "Kestravo Decoder" 2
sleep 0.5
grep '^Kestravo|' "$E2E_DIR/notices" >"$E2E_DIR/got"
cat >"$E2E_DIR/expected" <<EOF2
Kestravo|Kestravo: second.b64 decoded|$files/out/second.bin
Kestravo|Kestravo: third.b64 failed: Cannot write $files/gone/third.bin: No such file or directory|
EOF2
cmp -s "$E2E_DIR/expected" "$E2E_DIR/got" ||
  e2e_fail "notifications: expected $(cat "$E2E_DIR/expected"), got $(cat "$E2E_DIR/got")"
echo "notification: OK"
