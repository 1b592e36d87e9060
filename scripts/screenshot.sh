#!/bin/sh
# Takes the README's screenshot: the main window and a running Encode job with its progress
# dialog, on a private X server. Needs a release build and ImageMagick.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/screenshot.png)
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac
. "$root/tests/e2e/lib.sh"

# A big sparse input encoded to /dev/null keeps the job running long enough to be seen.
input=$E2E_DIR/holiday-photos.tar
truncate -s 6G "$input"

e2e_start_xvfb
e2e_start_program "$root/build/release/bin/kestravo"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_focus "$frame"
e2e_keys alt+f
e2e_wait_windows 2
e2e_keys e
dialog=$(e2e_wait_window "Open")
e2e_focus "$dialog"
e2e_type "$input"
e2e_keys Return
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
e2e_type "/dev/null"
e2e_keys Return
e2e_wait_window "$input" >/dev/null
sleep 2
full=$E2E_DIR/screen.png
e2e_screenshot "$full"
# The main window stands at the top left, the progress dialog near the bottom left.
convert "$full" -crop 520x768+0+0 +repage -trim -bordercolor black -border 8 "$out"
echo "screenshot: $out"
