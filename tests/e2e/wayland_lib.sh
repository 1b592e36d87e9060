# End-to-end harness under Wayland: sway on its headless backend (no screen, no input devices),
# the program on Qt's Wayland platform, keys typed through a virtual keyboard (wtype). Source it
# after lib.sh, then:
#   e2e_start_sway                 start sway and point the program's Wayland platform at it
#   e2e_sway_windows               print "ID<TAB>APP-ID<TAB>URGENT<TAB>FOCUSED<TAB>TITLE" a window
#   e2e_sway_wait_window TITLE     print the id of the window titled TITLE, once it shows
#   e2e_sway_focus ID              give the window ID the keyboard, as a click on it would
#   e2e_sway_keys ARG...           what wtype takes: text, -k KEY, -M MODIFIER, -m MODIFIER
#   e2e_sway_window_gone ID        true once the window ID has gone
#   e2e_sway_command ID CHECK ARG...  the keys ARG... to the window ID until CHECK holds
# sway will not run as root; when the tests do, it runs as the user nobody in a runtime folder of
# its own, and the program, as root, reaches its sockets by their paths.

# What sway shows when a test fails.
e2e_sway_details() {
  echo "--- sway's windows (id, app id, urgent, focused, title):"
  e2e_sway_windows
}

e2e_start_sway() {
  for tool in sway swaymsg wtype jq; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (see scripts/packages.txt)"
  done
  E2E_SWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kestravo-sway.XXXXXX")
  as_user=""
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$E2E_SWAY_DIR"
    as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  fi
  chmod 700 "$E2E_SWAY_DIR"
  # Dialogs float where their program puts them; new windows take the focus as on any desktop;
  # a window that asks for the focus without being given it turns urgent.
  cat >"$E2E_SWAY_DIR/config" <<'EOF'
output HEADLESS-1 resolution 1280x800
default_border normal
focus_on_window_activation urgent
EOF
  chmod 644 "$E2E_SWAY_DIR/config"
  env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    XDG_RUNTIME_DIR="$E2E_SWAY_DIR" HOME="$E2E_SWAY_DIR" WAYLAND_DISPLAY= DISPLAY= \
    $as_user sway -c "$E2E_SWAY_DIR/config" >"$E2E_DIR/sway.log" 2>&1 &
  E2E_SWAY_PID=$!
  e2e_poll "sway's socket" e2e_sway_sockets
  WAYLAND_DISPLAY=$E2E_SWAY_DIR/$(cd "$E2E_SWAY_DIR" && ls wayland-? | head -n 1)
  SWAYSOCK=$(ls "$E2E_SWAY_DIR"/sway-ipc.*.sock | head -n 1)
  QT_QPA_PLATFORM=wayland
  export WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM
  unset DISPLAY
  e2e_poll "sway to answer" swaymsg -t get_version
  E2E_FAIL_DETAILS=e2e_sway_details
  # A keyboard that stays, so that the program always has one: the keys of each e2e_sway_keys,
  # typed on a keyboard of its own, then reach it at once, the keyboard's layout before them.
  wtype -s 3600000 "" >/dev/null 2>&1 &
  E2E_SWAY_KEYBOARD=$!
}

e2e_sway_sockets() {
  ls "$E2E_SWAY_DIR"/wayland-? && ls "$E2E_SWAY_DIR"/sway-ipc.*.sock
}

e2e_stop_sway() {
  if [ -n "${E2E_SWAY_KEYBOARD:-}" ]; then
    kill "$E2E_SWAY_KEYBOARD" 2>/dev/null || true
  fi
  if [ -n "${E2E_SWAY_PID:-}" ]; then
    kill "$E2E_SWAY_PID" 2>/dev/null || true
    wait "$E2E_SWAY_PID" 2>/dev/null || true
  fi
  if [ -n "${E2E_SWAY_DIR:-}" ]; then
    rm -rf "$E2E_SWAY_DIR"
  fi
}

e2e_sway_windows() {
  swaymsg -r -t get_tree | jq -r '.. | objects | select(.type == "con" or .type == "floating_con")
    | select(.pid != null)
    | [.id, (.app_id // ""), .urgent, .focused, (.name // "")] | map(tostring) | join("\t")'
}

e2e_sway_find_window() {
  e2e_sway_windows | awk -F '\t' -v title="$1" '$5 == title { print $1; found = 1; exit }
    END { exit !found }'
}

e2e_sway_wait_window() {
  e2e_poll "a window titled \"$1\"" e2e_sway_find_window "$1"
  e2e_sway_find_window "$1"
}

e2e_sway_window_gone() {
  ! e2e_sway_windows | cut -f 1 | grep -qx "$1"
}

e2e_sway_focus() {
  swaymsg "[con_id=$1] focus" >/dev/null
  e2e_poll "window $1 to take the focus" e2e_sway_focused "$1"
}

e2e_sway_focused() {
  e2e_sway_windows | awk -F '\t' -v id="$1" '$1 == id && $4 == "true" { found = 1 }
    END { exit !found }'
}

e2e_sway_keys() {
  wtype "$@"
}

# e2e_sway_command ID CHECK ARG...: gives the window ID the keyboard and types ARG... (what
# e2e_sway_keys takes) until the command CHECK holds, five tries at most (see e2e_retry). sway
# tells of the focus at once, the program makes the window its active one a moment later, and a
# shortcut that comes before that does nothing. For shortcuts that may come twice without harm.
e2e_sway_command() {
  e2e_sway_focus "$1"
  command_check=$2
  shift 2
  e2e_retry "$command_check" "$command_check" e2e_sway_keys "$@"
}
