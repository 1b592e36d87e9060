#!/bin/sh
# The main window on a real X server: its title, place and size, its window class and icon
# (the icon theme's, else its own); the keys of the File menu, pressed in the window with the
# menu closed (Ctrl+E and Ctrl+D open the open dialog of their command, Ctrl+Q ends the
# program); and Exit chosen from the File menu with the keyboard ends the program with status 0.
# Usage: main_window.sh PATH-OF-kestravo [SCREENSHOT.png]
here=$(dirname "$0")
. "$here/lib.sh"

e2e_start_xvfb
e2e_start_program "$1"
window=$(e2e_wait_window "Kestravo Decoder")
e2e_check "place and size" "0 0 300 150" "$(e2e_window_geometry "$window")"
# Task bars find the desktop entry by the window's class, and show the window's icon: with no
# icon theme that holds the installed one, the 128-pixel icon built into the program.
e2e_check "window class" 'WM_CLASS(STRING) = "kestravo", "org.kestravo.Kestravo"' \
  "$(xprop -id "$window" WM_CLASS)"
window_icon() {
  xprop -id "$1" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | cut -d ' ' -f 3-5
}
e2e_check "built-in icon: width, height, first pixel (clear)" "128, 128, 0," "$(window_icon "$window")"

for key in ctrl+e ctrl+d; do
  e2e_focus "$window"
  e2e_keys "$key"
  e2e_focus "$(e2e_wait_window "Open")"
  e2e_keys Escape
  e2e_poll "the open dialog of $key to close" e2e_no_window_titled "Open"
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

# An icon theme that holds the installed icon, here a green square in the user's own icons, wins
# over the built-in one.
icons=$E2E_HOME/.local/share/icons/hicolor/48x48/apps
mkdir -p "$icons"
echo '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><rect width="48"
  height="48" fill="#00ff00"/></svg>' >"$E2E_DIR/green.svg"
rsvg-convert -o "$icons/org.kestravo.Kestravo.png" "$E2E_DIR/green.svg"
e2e_start_program "$1"
window=$(e2e_wait_window "Kestravo Decoder")
e2e_check "theme icon: width, height, first pixel (opaque green)" "48, 48, $((0xff00ff00))," \
  "$(window_icon "$window")"
e2e_focus "$window"
e2e_keys ctrl+q
e2e_wait_exit
echo "main window: OK"
