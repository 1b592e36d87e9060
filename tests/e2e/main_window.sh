#!/bin/sh
# The main window on a real X server: its title, place and size, and Exit chosen from the File
# menu with the keyboard ends the program with status 0.
# Usage: main_window.sh PATH-OF-kestravo [SCREENSHOT.png]
here=$(dirname "$0")
. "$here/lib.sh"

e2e_start_xvfb
e2e_start_program "$1"
window=$(e2e_wait_window "Kestravo Decoder")
e2e_check "place and size" "0 0 300 150" "$(e2e_window_geometry "$window")"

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
