#!/bin/sh
# The desktop program ended from outside while a job writes its output under a hidden name, as on
# a file system without unnamed files (the preloaded library takes them away): a logout sends
# SIGHUP, a service stop SIGTERM. The hidden file goes, the old target stays as it was, and the
# program's status is the signal's usual one. So when the X server goes away beneath it.
# Usage: ending_signals.sh PATH-OF-kestravo PATH-OF-THE-PRELOADED-LIBRARY
here=$(dirname "$0")
. "$here/lib.sh"
program=$1
shim=$2

files=$E2E_DIR/files
mkdir -p "$files"

hidden_files() {
  ls -A "$files" | grep -c '^\..*\.tmp$'
}

has_hidden_file() {
  [ "$(hidden_files)" -eq 1 ]
}

e2e_start_xvfb
# Each signal with the status a shell shows for it: 128 and its number.
for case in TERM:143 HUP:129; do
  signal=${case%:*}
  printf 'old contents' >"$files/zero.b64"
  e2e_start_program env LD_PRELOAD="$shim" "$program" /dev/zero
  e2e_wait_window "Kestravo Decoder" >/dev/null
  e2e_answer_save "$files/zero.b64" "" replace
  e2e_wait_window "/dev/zero" >/dev/null
  e2e_poll "the job's hidden file" has_hidden_file
  kill -"$signal" "$(cat "$E2E_DIR/program.pid")"
  e2e_wait_exit
  e2e_check "exit status after SIG$signal" "${case#*:}" "$E2E_STATUS"
  e2e_check "hidden files after SIG$signal" 0 "$(hidden_files)"
  e2e_check "the old target after SIG$signal" "old contents" "$(cat "$files/zero.b64")"
done

# The X server goes away (it crashed, or the session ended without a signal to the program): the
# program ends as well, and takes its hidden file with it.
printf 'old contents' >"$files/zero.b64"
e2e_start_program env LD_PRELOAD="$shim" "$program" /dev/zero
e2e_wait_window "Kestravo Decoder" >/dev/null
e2e_answer_save "$files/zero.b64" "" replace
e2e_wait_window "/dev/zero" >/dev/null
e2e_poll "the job's hidden file" has_hidden_file
kill -KILL "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null || true
E2E_XVFB_PID=""
e2e_wait_exit
[ "$E2E_STATUS" -ne 0 ] || e2e_fail "the program reported success when its display went away"
e2e_check "hidden files after the display went away" 0 "$(hidden_files)"
e2e_check "the old target after the display went away" "old contents" "$(cat "$files/zero.b64")"
echo "ending signals: OK"
