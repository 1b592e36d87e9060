#!/bin/sh
# The peak memory (VmHWM, the largest resident set) of the desktop program at its clipboard's
# limits, on a private X server: at start; after a paste of 64 MiB of Base64 text that xclip
# serves, once the text pane it opens shows, once the pane's save dialog shows and once the decode
# it starts has ended; after a paste of
# more than 64 MiB, once its box shows; and after Copy as Base64 of /proc/self/pagemap (a file
# that says it is empty and goes on for ever), once its question shows. Prints one line each, in
# MiB.
# Usage: clipboard_memory.sh PATH-OF-kestravo
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v xclip >/dev/null || e2e_fail "xclip is not installed (see scripts/packages.txt)"

server=""
trap 'e2e_stop $server; e2e_cleanup' EXIT

peak() {
  awk '/^VmHWM/ {printf "%.1f MiB", $2 / 1024}' "/proc/$(cat "$E2E_DIR/program.pid")/status"
}

# Serves FILE on the clipboard, presses Ctrl+V in the main window.
paste_file() {
  e2e_stop $server
  xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
  server=$!
  e2e_poll "xclip to own the clipboard" sh -c 'xclip -o -selection clipboard | head -c 1 | grep -q .'
  e2e_focus "$frame"
  e2e_keys ctrl+v
}

# Typed in full, the name would meet the open dialog's completion listing /proc.
ln -s /proc/self/pagemap "$E2E_DIR/pagemap"
head -c $((48 << 20)) /dev/urandom | base64 -w 0 >"$E2E_DIR/64MiB.b64"
truncate -s $((64 << 20)) "$E2E_DIR/64MiB.b64"
head -c $((52 << 20)) /dev/urandom | base64 -w 0 >"$E2E_DIR/over.b64"

e2e_start_xvfb

# Each case in a program of its own, since the peak only grows.
start() {
  e2e_start_program "$program"
  frame=$(e2e_wait_window "Kestravo Decoder")
  echo "$1: at start: $(peak)"
}
finish() {
  kill "$(cat "$E2E_DIR/program.pid")"
  e2e_wait_exit
}

start "Copy as Base64 of /proc/self/pagemap"
e2e_focus "$frame"
e2e_keys ctrl+shift+c
open=$(e2e_wait_window "Open")
e2e_focus "$open"
e2e_type "$E2E_DIR/pagemap"
e2e_keys Return
e2e_poll "the question" sh -c '[ "$(xdotool search --onlyvisible --name "^Kestravo Decoder\$" | wc -l)" -ge 2 ]'
echo "Copy as Base64 of /proc/self/pagemap: question shown: $(peak)"
finish

start "64 MiB paste"
paste_file "$E2E_DIR/64MiB.b64"
e2e_wait_window "Kestravo Text" >/dev/null
sleep 2
echo "64 MiB paste: text pane shown: $(peak)"
e2e_save_from_pane
dialog=$(e2e_wait_window "Save As")
echo "64 MiB paste: save dialog shown: $(peak)"
e2e_focus "$dialog"
e2e_keys ctrl+a
e2e_type "$E2E_DIR/64MiB.bin"
e2e_keys Return
e2e_poll "the decode to end" sh -c "[ \"\$(stat -c %s '$E2E_DIR/64MiB.bin' 2>/dev/null)\" = $((48 << 20)) ]"
sleep 1
echo "64 MiB paste: decoded: $(peak)"
finish

start "paste of 69 MiB"
paste_file "$E2E_DIR/over.b64"
e2e_poll "the box" sh -c '[ "$(xdotool search --onlyvisible --name "^Kestravo Decoder\$" | wc -l)" -ge 2 ]'
echo "paste of 69 MiB: box shown: $(peak)"
finish
