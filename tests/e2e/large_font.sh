#!/bin/sh
# The main window at a large font, as a desktop's font setting gives it: Qt's GTK platform theme
# reads the font from the user's GTK settings (18 pt here). The window starts wider than its
# 300 by 150 so that its whole menu bar shows, About included, and About opens from its mnemonic.
# Usage: large_font.sh PATH-OF-kestravo [SCREENSHOT.png]
here=$(dirname "$0")
. "$here/lib.sh"

theme=/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so
[ -e "$theme" ] || e2e_fail "Qt's GTK platform theme is missing (package qt6-gtk-platformtheme)"

e2e_start_xvfb
mkdir -p "$E2E_HOME/.config/gtk-3.0"
printf '[Settings]\ngtk-font-name=DejaVu Sans 18\n' >"$E2E_HOME/.config/gtk-3.0/settings.ini"
QT_QPA_PLATFORMTHEME=gtk3
export QT_QPA_PLATFORMTHEME
e2e_start_program "$1"
window=$(e2e_wait_window "Kestravo Decoder")
geometry=$(e2e_window_geometry "$window")
width=$(echo "$geometry" | cut -d ' ' -f 3)
height=$(echo "$geometry" | cut -d ' ' -f 4)
# At 18 pt the menu bar alone needs some 370 pixels; the window grows in width only.
[ "$width" -ge 360 ] || e2e_fail "width at 18 pt: expected at least 360, got $width"
e2e_check "height at 18 pt" 150 "$height"
if [ $# -ge 2 ]; then
  e2e_screenshot "$2"
fi
e2e_focus "$window"
e2e_keys alt+a
about=$(e2e_wait_window "Kestravo")
e2e_focus "$about"
e2e_keys Return
e2e_poll "About to close" e2e_no_window_titled "Kestravo"
e2e_focus "$window"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "large_font: OK"
