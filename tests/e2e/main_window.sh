#!/bin/sh
# The main window on a real X server: its title, place and size; the keys of the File menu,
# pressed in the window with the menu closed (Ctrl+E and Ctrl+D open the open dialog of their
# command, Ctrl+Q ends the program); and Exit chosen from the File menu with the keyboard ends
# the program with status 0.
# Usage: main_window.sh PATH-OF-kestravo [SCREENSHOT.png]
here=$(dirname "$0")
. "$here/lib.sh"

no_window_titled() {
  ! e2e_find_window "$1"
}

e2e_start_xvfb
e2e_start_program "$1"
window=$(e2e_wait_window "Kestravo Decoder")
e2e_check "place and size" "0 0 300 150" "$(e2e_window_geometry "$window")"

for key in ctrl+e ctrl+d; do
  e2e_focus "$window"
  e2e_keys "$key"
  e2e_focus "$(e2e_wait_window "Open")"
  e2e_keys Escape
  e2e_poll "the open dialog of $key to close" no_window_titled "Open"
done
e2e_focus "$window"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status after Ctrl+Q" 0 "$E2E_STATUS"

e2e_start_program "$1"
window=$(e2e_wait_window "Kestravo Decoder")
e2e_focus "$window"
e2e_keys alt+f
e2e_wait_windows 2
if [ $# -ge 2 ]; then
  e2e_screenshot "$2"
fi
e2e_keys x
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "main window: OK"
