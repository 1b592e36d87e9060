#!/bin/sh
# Takes the README's screenshot: the main window listing two running Encode jobs, with their
# progress dialogs, on a private X server. Needs a release build and ImageMagick.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/screenshot.png)
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac
. "$root/tests/e2e/lib.sh"

# Big sparse inputs keep the jobs running long enough to be seen; each output is a named pipe
# that is read and thrown away, so the disk stays empty.
files=$E2E_DIR/files
mkdir -p "$files"
for name in photos backup; do
  truncate -s 6G "$files/$name.tar"
  mkfifo "$files/$name.b64"
  cat "$files/$name.b64" >/dev/null &
done

e2e_start_xvfb
e2e_start_program "$root/build/release/bin/kestravo" "$files/photos.tar" "$files/backup.tar"
frame=$(e2e_wait_window "Kestravo Decoder")
for name in photos backup; do
  dialog=$(e2e_wait_window "Save As")
  e2e_focus "$dialog"
  e2e_keys ctrl+a
  e2e_type "$files/$name.b64"
  e2e_keys Return
  e2e_wait_window "$files/$name.tar" >/dev/null
  sleep 3
done
e2e_focus "$frame"
full=$E2E_DIR/screen.png
e2e_screenshot "$full"
# The main window stands at the top left, the progress dialogs near the bottom left.
convert "$full" -crop 560x768+0+0 +repage -trim -bordercolor black -border 8 "$out"
echo "screenshot: $out"
