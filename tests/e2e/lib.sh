# End-to-end harness: the built program on a private X server, driven through xdotool.
# Source it from a test script, then:
#   e2e_start_xvfb                      start Xvfb on a free display and export DISPLAY (a
#                                       screen of E2E_SCREEN, WIDTHxHEIGHT, default 1024x768)
#   e2e_start_openbox                   start the openbox window manager on it and wait for it
#   e2e_start_session_bus               start a session bus of the test's own and export
#                                       DBUS_SESSION_BUS_ADDRESS
#   e2e_start_program BIN [ARGS...]     run BIN with a fresh HOME and XDG_CONFIG_HOME
#   e2e_wait_window TITLE               print the id of the visible window titled TITLE
#   e2e_window_geometry WID             print "X Y WIDTH HEIGHT" of a window
#   e2e_focus WID; e2e_keys KEY...      give a window the keyboard, press keys (xdotool names)
#   e2e_type TEXT                       type text into the window that has the keyboard
#   e2e_wait_windows COUNT              wait until the program shows COUNT windows or more
#   e2e_answer_replace DIALOG KEY       answer with KEY (y, n, Return...) the question that the
#                                       save dialog DIALOG asks before replacing a file
#   e2e_save_from_pane                  press Ctrl+S in the text pane, once it shows, until its
#                                       save dialog comes
#   e2e_drag_from_source LOG [SHOT]     drag from the drag source to the main window's client
#                                       area and let go (after the screenshot SHOT); checks
#                                       that LOG, the source's output, says "copied"
#   e2e_wait_exit                       wait for the program's end; sets E2E_STATUS
#   e2e_screenshot FILE                 save the screen as an image (needs ImageMagick)
#   e2e_check WHAT EXPECTED ACTUAL      fail the test when the two differ
#   e2e_search ARGS...                  xdotool search, made again when a window goes meanwhile
#   e2e_stop PID...                     end the script's own helpers and wait for them
# Everything started here is stopped when the script exits, the program before its X server. A
# script that sets an EXIT trap of its own stops its helpers there with e2e_stop ${pid:-} (a helper
# not yet started is no error) and ends it with e2e_cleanup, letting nothing before that fail: set
# -e and set -u hold inside the trap too, and a failed kill or an unset name would skip the cleanup
# and leave the program and its X server running, and the test waiting for them. E2E_TIMEOUT
# (seconds, default 20) bounds every wait. E2E_HOME is the program's home directory (its configuration is in
# $E2E_HOME/.config); E2E_DIR is a scratch directory for the test's own files.
set -eu

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kestravo-e2e.XXXXXX")
E2E_HOME="$E2E_DIR/home"
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_BUS_PID=""
E2E_STATUS=""
mkdir -p "$E2E_HOME/.config"

e2e_fail() {
  echo "FAIL: $*" >&2
  # A harness may tell more of the screen (E2E_FAIL_DETAILS names a function).
  if [ -n "${E2E_FAIL_DETAILS:-}" ]; then
    "$E2E_FAIL_DETAILS" >&2 || true
  fi
  if [ -s "$E2E_DIR/program.log" ]; then
    echo "--- the program's output:" >&2
    cat "$E2E_DIR/program.log" >&2
  fi
  exit 1
}

e2e_cleanup() {
  if [ -s "$E2E_DIR/program.pid" ]; then
    program=$(cat "$E2E_DIR/program.pid")
    kill "$program" 2>/dev/null || true
    # Its files go only once it has stopped writing them, and its display only once it has let go
    # of it: a busy machine may take seconds. One that does not end is ended.
    tries=$((E2E_TIMEOUT * 20))
    while [ ! -s "$E2E_DIR/program.status" ] && [ "$tries" -gt 0 ]; do
      tries=$((tries - 1))
      sleep 0.05
    done
    if [ ! -s "$E2E_DIR/program.status" ]; then
      kill -KILL "$program" 2>/dev/null || true
    fi
  fi
  if [ -n "$E2E_WM_PID" ]; then
    kill "$E2E_WM_PID" 2>/dev/null || true
    wait "$E2E_WM_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_BUS_PID" ]; then
    kill "$E2E_BUS_PID" 2>/dev/null || true
    wait "$E2E_BUS_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# True while the process PID runs (one that has ended but was not yet waited for does not).
e2e_running() {
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c 1)
  [ -n "$state" ] && [ "$state" != Z ]
}

# e2e_stop PID...: ends the script's own helpers (those not yet gone) and waits for their end;
# one that outlasts E2E_TIMEOUT is killed.
e2e_stop() {
  for helper in "$@"; do
    kill "$helper" 2>/dev/null || true
  done
  for helper in "$@"; do
    stop_tries=$((E2E_TIMEOUT * 20))
    while e2e_running "$helper" && [ "$stop_tries" -gt 0 ]; do
      stop_tries=$((stop_tries - 1))
      sleep 0.05
    done
    kill -KILL "$helper" 2>/dev/null || true
    wait "$helper" 2>/dev/null || true
  done
}
trap 'exit 130' INT TERM

# Polls COMMAND every 50 ms until it succeeds; fails the test after E2E_TIMEOUT seconds.
e2e_poll() {
  what=$1
  shift
  tries=$((E2E_TIMEOUT * 20))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "timed out waiting for $what"
    sleep 0.05
  done
}

e2e_start_xvfb() {
  for tool in Xvfb xdotool xwininfo xdpyinfo; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (see scripts/packages.txt)"
  done
  # The server picks a free display itself and writes its number to descriptor 3. It must not
  # reset as its last client goes (after each xdpyinfo or xdotool before the program connects):
  # a client that connects while it resets is turned away ("unable to open display").
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset \
    3>"$E2E_DIR/display" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  e2e_poll "Xvfb to choose a display" test -s "$E2E_DIR/display"
  DISPLAY=:$(tr -d '[:space:]' <"$E2E_DIR/display")
  export DISPLAY
  e2e_poll "Xvfb on $DISPLAY" xdpyinfo
}

# A window manager announces itself on the root window once it manages the screen.
e2e_wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

e2e_start_openbox() {
  command -v openbox >/dev/null || e2e_fail "openbox is not installed (see scripts/packages.txt)"
  openbox >"$E2E_DIR/openbox.log" 2>&1 &
  E2E_WM_PID=$!
  e2e_poll "openbox to manage the screen" e2e_wm_running
}

# The program sees the MIME database, icon theme and fonts of the build tree's e2e-data/ (made by
# private_data.sh; E2E_DATA names it, else it is found beside the program's bin/ folder) instead
# of the machine's, so that what is installed here, the program's own package included, changes
# nothing: its data folders are that one and the home's own.
e2e_private_data() {
  E2E_DATA=${E2E_DATA:-$(cd "$(dirname "$1")/.." && pwd)/e2e-data}
  [ -f "$E2E_DATA/fonts.conf" ] ||
    e2e_fail "no $E2E_DATA: build the target e2e_data (tests/e2e/private_data.sh)"
  export E2E_DATA
}

e2e_start_session_bus() {
  command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is not installed (see scripts/packages.txt)"
  dbus-daemon --session --nofork --print-address=1 >"$E2E_DIR/bus" 2>"$E2E_DIR/bus.err" &
  E2E_BUS_PID=$!
  e2e_poll "the session bus" test -s "$E2E_DIR/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_DIR/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

e2e_start_program() {
  mkdir -p "$E2E_DIR/runtime"
  chmod 700 "$E2E_DIR/runtime"
  rm -f "$E2E_DIR/program.status"
  e2e_private_data "$1"
  # The status file appears when the program has ended, holding its exit status (under set -e
  # a failing status is caught by the if, or the file would never appear).
  (
    if HOME="$E2E_HOME" XDG_CONFIG_HOME="$E2E_HOME/.config" \
      XDG_RUNTIME_DIR="$E2E_DIR/runtime" XDG_DATA_HOME="$E2E_HOME/.local/share" \
      XDG_DATA_DIRS="$E2E_DATA" FONTCONFIG_FILE="$E2E_DATA/fonts.conf" \
      sh -c 'echo $$ >"$0"; exec "$@"' "$E2E_DIR/program.pid" "$@" \
      >"$E2E_DIR/program.log" 2>&1; then
      echo 0 >"$E2E_DIR/program.status"
    else
      echo $? >"$E2E_DIR/program.status"
    fi
  ) &
  e2e_poll "the program to start" test -s "$E2E_DIR/program.pid"
}

# e2e_search ARGS...: xdotool search ARGS, its windows one a line; false when there is none. A
# window that goes while the search walks the tree makes xdotool die of an X error (BadWindow):
# the search is then made again, so that no window is missed or counted wrongly.
e2e_search() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    if found=$(xdotool search "$@" 2>"$E2E_DIR/search.err"); then
      printf '%s\n' "$found"
      return 0
    fi
    grep -q 'X Error' "$E2E_DIR/search.err" || return 1
  done
  cat "$E2E_DIR/search.err" >&2
  return 1
}

e2e_find_window() {
  e2e_search --onlyvisible --name "^$1\$" | head -n 1 | grep .
}

# Prints the window the wait found: a second search could meet a window already replaced.
e2e_wait_window() {
  window_tries=$((E2E_TIMEOUT * 20))
  until window=$(e2e_find_window "$1"); do
    window_tries=$((window_tries - 1))
    [ "$window_tries" -gt 0 ] || e2e_fail "timed out waiting for a window titled \"$1\""
    sleep 0.05
  done
  echo "$window"
}

e2e_window_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

e2e_focus() {
  # There is no window manager to hand out the focus, so the test gives it.
  xdotool windowfocus --sync "$1"
}

e2e_keys() {
  xdotool key --delay 50 "$@"
}

e2e_type() {
  xdotool type --delay 20 "$1"
}

e2e_count_windows() {
  [ "$(e2e_search --onlyvisible --pid "$(cat "$E2E_DIR/program.pid")" 2>/dev/null |
    wc -l)" -ge "$1" ]
}

e2e_wait_windows() {
  e2e_poll "$1 windows of the program" e2e_count_windows "$1"
}

# The question box of a save dialog carries the dialog's title: the window so titled that is
# not the dialog itself.
e2e_replace_question() {
  e2e_search --onlyvisible --name '^Save As$' | grep -vx "$1" | head -n 1 | grep .
}

e2e_answer_replace() {
  e2e_poll "the question about replacing a file" e2e_replace_question "$1"
  e2e_focus "$(e2e_replace_question "$1")"
  e2e_keys "$2"
}

# True once the window WID no longer shows under the title TITLE.
e2e_window_gone() {
  ! e2e_search --onlyvisible --name "^$2\$" | grep -qx "$1"
}

# A screenshot NAME.png in E2E_SHOTS, when the test was given a folder for them.
e2e_shot() {
  if [ -n "${E2E_SHOTS:-}" ]; then
    e2e_screenshot "$E2E_SHOTS/$1.png"
  fi
}

# Answers the save dialog with PATH, typed over the name it offers (after the screenshot SHOT,
# when one is named), and Yes to the question about replacing a file when REPLACE is given. The
# dialog's window stays in $dialog.
e2e_answer_save() {
  dialog=$(e2e_wait_window "Save As")
  e2e_focus "$dialog"
  e2e_keys ctrl+a
  e2e_type "$1"
  if [ -n "${2:-}" ]; then
    e2e_shot "$2"
  fi
  e2e_keys Return
  if [ -n "${3:-}" ]; then
    e2e_answer_replace "$dialog" y
  fi
  e2e_poll "the save dialog for $1 to close" e2e_window_gone "$dialog" "Save As"
}

# Presses in the drag source, leaves it in steps, and lets go over the main window's client area.
e2e_drag_from_source() {
  xdotool mousemove --sync 600 375 mousedown 1
  for x in 580 520 420 300 200 150; do
    xdotool mousemove --sync "$x" 100
    sleep 0.1
  done
  if [ -n "${2:-}" ]; then
    e2e_shot "$2"
  fi
  xdotool mouseup 1
  e2e_poll "the drag to end" grep -q . "$1"
  e2e_check "how the drag ended" copied "$(cat "$1")"
}

e2e_wait_exit() {
  e2e_poll "the program to end" test -s "$E2E_DIR/program.status"
  E2E_STATUS=$(cat "$E2E_DIR/program.status")
  rm -f "$E2E_DIR/program.pid"
}

e2e_screenshot() {
  command -v import >/dev/null || e2e_fail "import (ImageMagick) is not installed"
  import -window root "$1"
}

e2e_check() {
  [ "$2" = "$3" ] || e2e_fail "$1: expected \"$2\", got \"$3\""
}

# e2e_retry WHAT CHECK ACTION [ARGS...]: runs ACTION until CHECK holds, looking for 3 seconds
# after each try, five tries at most, then fails the test. On a busy machine a key sent as a
# window takes the keyboard may be lost; use it for actions that may be repeated without harm.
e2e_retry() {
  what=$1 check=$2 action=$3
  shift 3
  for _ in 1 2 3 4 5; do
    "$action" "$@"
    tries=60
    while [ "$tries" -gt 0 ]; do
      if "$check" >/dev/null 2>&1; then return 0; fi
      tries=$((tries - 1))
      sleep 0.05
    done
  done
  e2e_fail "timed out waiting for $what"
}

# e2e_focus_titled TITLE: gives the keyboard to the newest visible window titled TITLE, found anew
# on each try (a window may be made again as it first shows); false when there is none.
e2e_focus_titled() {
  wid=$(e2e_search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid"
}

# e2e_titled_count TITLE N: true when N visible windows are titled TITLE.
e2e_titled_count() {
  [ "$(e2e_search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l)" -eq "$2" ]
}

# e2e_wait_titled TITLE N [WHY]: waits until N visible windows are titled TITLE.
e2e_wait_titled() {
  e2e_poll "$2 windows titled \"$1\"${3:+ ($3)}" e2e_titled_count "$1" "$2"
}

e2e_no_window_titled() {
  e2e_titled_count "$1" 0
}

# e2e_keys_to TITLE KEY...: the keys to the window titled TITLE, when it shows.
e2e_keys_to() {
  title=$1
  shift
  if e2e_focus_titled "$title"; then e2e_keys "$@"; fi
}

# e2e_replace_text TITLE TEXT: in the window titled TITLE, what the focused field holds replaced
# by TEXT, then Return.
e2e_replace_text() {
  if e2e_focus_titled "$1"; then
    e2e_keys ctrl+a
    e2e_type "$2"
    e2e_keys Return
  fi
}

# e2e_save_from_pane: the text pane that a paste or a drop opened saves its text: Ctrl+S, pressed
# again until the save dialog shows (Save waits for the pane to have read the text).
e2e_pane_save_keys() {
  e2e_keys_to "Kestravo Text" ctrl+s
}
e2e_save_dialog_shows() {
  e2e_find_window "Save As"
}
e2e_save_from_pane() {
  e2e_wait_window "Kestravo Text" >/dev/null
  e2e_retry "the save dialog of the text pane" e2e_save_dialog_shows e2e_pane_save_keys
}
