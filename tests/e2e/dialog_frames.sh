#!/bin/sh
# The frames and places of the dialogs on a real X server, with a window manager or without one:
# each dialog asks for a title bar and a thin border only (no minimise, maximise or close, no
# sizing); its outer frame's top-left corner stands at its template's offset from the main
# window's outer top-left corner, wherever the user has moved that window, and the whole frame
# stays on the screen; progress dialogs of jobs that run at once stand one title bar apart, the
# next one from the latest still open, the first again at the template's place once none is open.
# Usage: dialog_frames.sh PATH-OF-kestravo openbox|none [WIDTHxHEIGHT [X Y [SCREENSHOT-DIR]]]
# With X and Y the main window is first moved there (xdotool windowmove), and at the end to the
# screen's lower-right corner, where the dialogs must still show whole.
here=$(dirname "$0")
. "$here/lib.sh"

manager=$2
E2E_SCREEN=${3:-1024x768}
move_x=${4:-}
move_y=${5:-}
E2E_SHOTS=${6:-}
screen_width=${E2E_SCREEN%x*}
screen_height=${E2E_SCREEN#*x}
shot() {
  e2e_shot "$manager-$E2E_SCREEN-$1"
}

# The window manager's frame around a window, "LEFT RIGHT TOP BOTTOM"; none without one.
frame_extents() {
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')
  echo "${extents:-0 0 0 0}"
}

# "X Y WIDTH HEIGHT" of a window's outer frame.
outer_frame() {
  set -- "$1" $(e2e_window_geometry "$1") $(frame_extents "$1")
  echo "$(($2 - $6)) $(($3 - $8)) $(($4 + $6 + $7)) $(($5 + $8 + $9))"
}

# "X Y" of a window's outer frame.
outer_corner() {
  set -- $(outer_frame "$1")
  echo "$1 $2"
}

# Where the outer frame of the dialog WID belongs: the template's offset X Y, in dialog units of
# 2 pixels each way (the dialogs' font measures 8 by 16 pixels or less, and a unit is never
# smaller), from the main window's outer top-left corner, and kept wholly on the screen.
template_place() {
  set -- "$1" "$2" "$3" $(outer_corner "$frame") $(outer_frame "$1")
  x=$(($4 + $2 * 2)) y=$(($5 + $3 * 2))
  [ "$x" -le $((screen_width - $8)) ] || x=$((screen_width - $8))
  [ "$y" -le $((screen_height - $9)) ] || y=$((screen_height - $9))
  echo "$x $y"
}

# The Motif hints: flags, functions, decorations. Decorations must be named (flag 2): title bar
# (8) and border (2) only; of the functions only moving (4): no sizing (2), minimising (8),
# maximising (16) or closing (32).
check_frame_hints() {
  hints=$(xprop -id "$2" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ',')
  set -- "$1" $hints
  e2e_check "$1: Motif hints name decorations and functions" 3 "$(($2 & 3))"
  e2e_check "$1: decorations" 10 "$(($4))"
  e2e_check "$1: functions" 4 "$(($3))"
}

# Under a window manager the frame is its title bar and a thin border: no sizing handle below.
check_frame() {
  check_frame_hints "$1" "$2"
  if [ "$manager" = openbox ]; then
    set -- "$1" $(frame_extents "$2")
    [ "$4" -gt 10 ] || e2e_fail "$1: no title bar above the window ($4 pixels)"
    e2e_check "$1: border left, right and below" "1 1 1" "$2 $3 $5"
  fi
}

# The step between stacked progress dialogs: one title bar, or 20 pixels where none is drawn.
title_bar() {
  set -- $(frame_extents "$1")
  if [ "$3" -gt 0 ]; then echo "$3"; else echo 20; fi
}

shifted() {
  set -- $1 "$2"
  echo "$(($1 + $3)) $(($2 + $3))"
}

# Encodes the named pipe PIPE: its job waits for the pipe's writer, so its dialog stays until
# the test ends the job with finish_job. Prints the dialog's window.
start_job() {
  e2e_focus "$frame"
  e2e_keys alt+f
  e2e_wait_windows 2
  e2e_keys e
  dialog=$(e2e_wait_window "Open")
  e2e_focus "$dialog"
  e2e_type "$1"
  e2e_keys Return
  dialog=$(e2e_wait_window "Save As")
  e2e_focus "$dialog"
  e2e_type "$1.b64"
  e2e_keys Return
  e2e_wait_window "$1"
}

finish_job() {
  : >"$1"
  e2e_poll "the progress dialog of $1 to close" e2e_no_window_titled "$1"
}

# A place is taken once the window manager has settled the window in its frame: the same twice
# in a row, a tenth of a second apart.
settled_corner() {
  last="" tries=40
  while [ "$tries" -gt 0 ]; do
    now=$(outer_corner "$1")
    [ "$now" = "$last" ] && [ "$now" = "${2:-$now}" ] && break
    last=$now tries=$((tries - 1))
    sleep 0.1
  done
  echo "$now"
}

check_place() {
  e2e_check "$1: outer top-left corner" "$3" "$(settled_corner "$2" "$3")"
  set -- "$1" $(outer_frame "$2")
  [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ $(($2 + $4)) -le "$screen_width" ] &&
    [ $(($3 + $5)) -le "$screen_height" ] ||
    e2e_fail "$1: not wholly on the $E2E_SCREEN screen ($2 $3 $4 $5)"
}

# Moves the main window's frame and waits until it stands there.
move_main_window() {
  xdotool windowmove "$frame" "$1" "$2"
  settled_corner "$frame" >/dev/null
}

check_about() {
  e2e_focus "$frame"
  e2e_keys alt+a
  about=$(e2e_wait_window "Kestravo")
  check_frame "About $1" "$about"
  check_place "About $1" "$about" "$(template_place "$about" 14 55)"
  shot "about$1"
  e2e_focus "$about"
  e2e_keys Escape
  e2e_poll "About to close" e2e_no_window_titled "Kestravo"
}

check_configuration() {
  e2e_focus "$frame"
  e2e_keys alt+c
  configuration=$(e2e_wait_window "Configuration")
  check_frame "Configuration $1" "$configuration"
  check_place "Configuration $1" "$configuration" \
    "$(template_place "$configuration" 41 124)"
  shot "configuration$1"
  e2e_focus "$configuration"
  e2e_keys Escape
  e2e_poll "Configuration to close" e2e_no_window_titled "Configuration"
}

e2e_start_xvfb
if [ "$manager" = openbox ]; then
  e2e_start_openbox
fi
e2e_start_program "$1"
frame=$(e2e_wait_window "Kestravo Decoder")
settled_corner "$frame" >/dev/null
if [ -n "$move_x" ]; then
  move_main_window "$move_x" "$move_y"
fi

for name in one two three four five; do
  mkfifo "$E2E_DIR/$name"
done

one=$(start_job "$E2E_DIR/one")
check_frame "progress dialog" "$one"
progress_place=$(template_place "$one" 43 114)
check_place "first progress dialog" "$one" "$progress_place"
step=$(title_bar "$one")
two=$(start_job "$E2E_DIR/two")
check_place "second progress dialog" "$two" "$(shifted "$progress_place" "$step")"
three=$(start_job "$E2E_DIR/three")
check_place "third progress dialog" "$three" "$(shifted "$progress_place" $((step * 2)))"
shot stacked

# With the second gone, the next stands one step from the third, the latest still open.
finish_job "$E2E_DIR/two"
four=$(start_job "$E2E_DIR/four")
check_place "dialog after the latest open" "$four" "$(shifted "$progress_place" $((step * 3)))"
for name in one three four; do
  finish_job "$E2E_DIR/$name"
done
five=$(start_job "$E2E_DIR/five")
check_place "dialog with none open" "$five" "$progress_place"
finish_job "$E2E_DIR/five"

check_about ""
check_configuration ""

# In the screen's lower-right corner the dialogs, which would stand below and right of the
# window, show whole at the screen's edges.
if [ -n "$move_x" ]; then
  move_main_window $((screen_width - 300)) $((screen_height - 150))
  check_about " in the corner"
  check_configuration " in the corner"
fi

e2e_focus "$frame"
e2e_keys alt+f
e2e_wait_windows 2
e2e_keys x
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "dialog frames ($manager, $E2E_SCREEN${move_x:+, window moved}): OK"
