#!/bin/sh
# Takes the README's screenshot: the main window listing a finished decode (its row with Open and
# Show in Folder) and a running Encode job with its progress dialog, and the text pane beside it
# showing a pasted PNG image, under the openbox window manager (title bars and borders) on a
# desktop background, on a private X server. Needs a release build, openbox, ImageMagick and
# xclip.
# Usage: scripts/screenshot.sh [OUTPUT.png]   (default docs/screenshot.png)
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac
. "$root/tests/e2e/lib.sh"

# Big sparse inputs keep the jobs running long enough to be seen; each output is a named pipe
# that is read and thrown away, so the disk stays empty.
files=$E2E_HOME/Pictures
mkdir -p "$files"
readers=""
truncate -s 6G "$files/backup.tar"
mkfifo "$files/backup.b64"
cat "$files/backup.b64" >/dev/null 2>&1 &
readers="$readers $!"
# An image to decode, and one to paste into the text pane.
convert -size 96x64 gradient:'#f0a030'-'#c03060' "$E2E_DIR/photo.png"
base64 -w 76 "$E2E_DIR/photo.png" >"$files/photo.b64"
convert -size 120x80 radial-gradient:'#ffe070'-'#2060a0' "$E2E_DIR/logo.png"
trap 'kill $readers ${clip:-} 2>/dev/null || true; e2e_cleanup' EXIT

E2E_SCREEN=1700x800 e2e_start_xvfb
e2e_start_openbox
# A desktop's background, painted once the window manager runs: a gradient from slate blue to a
# darker teal, made by ImageMagick and shown on the root window.
convert -size 1700x800 gradient:'#4a6fa5'-'#1f3b4d' "$E2E_DIR/background.png"
# display paints the root window and leaves, with a status of 1 all the same.
display -window root "$E2E_DIR/background.png" || true
e2e_start_program "$root/build/release/bin/kestravo" "$files/photo.b64" "$files/backup.tar"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$files/photo.png"
dialog=$(e2e_wait_window "Save As")
e2e_focus "$dialog"
e2e_keys ctrl+a
e2e_type "$files/backup.b64"
e2e_keys Return
# The pipe is there already: yes, write into it.
e2e_answer_replace "$dialog" y
e2e_wait_window "$files/backup.tar" >/dev/null
# Wide enough for the finished row's whole line.
xdotool windowsize "$frame" 800 170
# The text pane, opened by pasting the image as a data URI into the main window.
printf 'data:image/png;base64,%s' "$(base64 -w 0 "$E2E_DIR/logo.png")" |
  xclip -quiet -selection clipboard -i &
clip=$!
e2e_focus "$frame"
e2e_keys ctrl+v
pane=$(e2e_wait_window "Kestravo Text")
xdotool windowmove "$pane" 830 20
sleep 3
e2e_focus "$frame"
sleep 0.5
full=$E2E_DIR/screen.png
e2e_screenshot "$full"

# The program's windows with their frames, and a margin of the background around them.
bounds() {
  for window in $(xdotool search --onlyvisible --pid "$(cat "$E2E_DIR/program.pid")"); do
    set -- $(e2e_window_geometry "$window")
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')
    set -- "$@" ${extents:-0 0 0 0}
    echo "$(($1 - $5)) $(($2 - $7)) $(($1 + $3 + $6)) $(($2 + $4 + $8))"
  done | awk 'NR == 1 { l = $1; t = $2; r = $3; b = $4 }
    { if ($1 < l) l = $1; if ($2 < t) t = $2; if ($3 > r) r = $3; if ($4 > b) b = $4 }
    END { m = 24; l = (l > m ? l - m : 0); t = (t > m ? t - m : 0)
          printf "%dx%d+%d+%d\n", r - l + m, b - t + m, l, t }'
}
convert "$full" -crop "$(bounds)" +repage "$out"
echo "screenshot: $out"
