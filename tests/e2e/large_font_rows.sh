#!/bin/sh
# A running and a finished job's rows at an 18 pt desktop font (Qt's GTK platform theme reads it
# from the user's GTK settings), under openbox, found as a screen reader finds them over AT-SPI:
# each row is one line high in the window as it starts, and in a window tiled to the whole width of
# a 1920-pixel screen each row's names, percentage and buttons stand together at its left, the
# finished row's buttons with their texts beside their icons.
# Usage: large_font_rows.sh PATH-OF-kestravo [SCREENSHOT.png]
here=$(dirname "$0")
. "$here/lib.sh"

theme=/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so
[ -e "$theme" ] || e2e_fail "Qt's GTK platform theme is missing (package qt6-gtk-platformtheme)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_fail "at-spi2-core is not installed (see scripts/packages.txt)"
a11y="" writer=""
trap 'e2e_stop ${writer:-} ${a11y:-}; e2e_cleanup' EXIT
e2e_start_session_bus
E2E_SCREEN=1920x1080 e2e_start_xvfb
e2e_start_openbox
"$launcher" --launch-immediately >"$E2E_DIR/a11y.log" 2>&1 &
a11y=$!
atspi() { /usr/bin/python3 "$here/../support/atspi_do.py" "$@"; }

mkdir -p "$E2E_HOME/.config/gtk-3.0"
printf '[Settings]\ngtk-font-name=DejaVu Sans 18\n' >"$E2E_HOME/.config/gtk-3.0/settings.ini"
QT_QPA_PLATFORMTHEME=gtk3
export QT_QPA_PLATFORMTHEME

files=$E2E_HOME
mkdir -p "$files"
printf 'S2VzdHJhdm8=\r\n' >"$files/photo.b64"
# The second job reads a pipe whose writer holds it open: it runs while the rows are measured.
mkfifo "$files/slow.b64"
(printf 'S2VzdHJhdm8=\r\n'; sleep 30) >"$files/slow.b64" &
writer=$!

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_program "$1" "$files/photo.b64" "$files/slow.b64"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$files/photo.txt"
e2e_answer_save "$files/slow.txt"
finished_row() { atspi items | sed -n 's/^item|\(Decoded photo\.b64 .*\)/\1/p' | grep .; }
e2e_poll "the finished row" finished_row
finished=$(finished_row)
running="slow.b64 → slow.txt"
e2e_poll "the running row" atspi extents "$running"

# One line each: less than twice the height of a line of text at 18 pt, some 28 pixels.
one_line() {
  height=$(atspi extents "$1" | cut -d ' ' -f 4)
  [ "$height" -lt 56 ] || e2e_fail "the row \"$1\" is $height pixels high at 18 pt"
}
one_line "$finished"
one_line "$running"

# Tiled to the screen's whole width.
xdotool windowsize "$frame" 1920 900
wide() { [ "$(e2e_window_geometry "$frame" | cut -d ' ' -f 3)" -ge 1900 ]; }
e2e_poll "the window to fill the screen's width" wide
sleep 0.3
if [ $# -ge 2 ]; then
  e2e_screenshot "$2"
fi
one_line "$finished"
one_line "$running"
# X of a button from the left of its row.
from_row() {
  row_x=$(atspi extents "$1" | cut -d ' ' -f 1)
  button_x=$(atspi extents "$2" | cut -d ' ' -f 1)
  echo $((button_x - row_x))
}
# The names come whole before the percentage and Stop: "slow.b64 → slow.txt" is some 250 pixels.
stop=$(from_row "$running" "Stop slow.b64")
[ "$stop" -gt 200 ] && [ "$stop" -lt 800 ] ||
  e2e_fail "Stop stands $stop pixels from the start of its row"
open=$(from_row "$finished" "Open photo.txt")
[ "$open" -lt 1100 ] || e2e_fail "Open stands $open pixels from the start of its row"
open_width=$(atspi extents "Open photo.txt" | cut -d ' ' -f 3)
open_height=$(atspi extents "Open photo.txt" | cut -d ' ' -f 4)
[ "$open_width" -gt $((open_height * 2)) ] ||
  e2e_fail "Open is $open_width by $open_height pixels: its text does not show"

e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "large font rows: OK"
