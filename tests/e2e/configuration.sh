#!/bin/sh
# The Configuration dialog from the keyboard, as a user meets it: the keyboard starts in the first
# field and Tab goes down the dialog; a bare extension and "~" folders are taken, a folder that
# does not exist is refused with a box naming it, F1 shows the help, "Browse…" chooses a folder,
# and what was stored is where File, Decode then starts and where its output goes.
# Usage: configuration.sh PATH-OF-kestravo [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"

# Gives the keyboard to the newest visible window titled TITLE, finding it anew on each try: a
# window may be made again while it first shows, and a focus given to the old one fails.
focus_now() {
  wid=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
  [ -n "$wid" ] && xdotool windowfocus --sync "$wid"
}

focus_titled() {
  e2e_poll "the window \"$1\" to take the keyboard" focus_now "$1"
}
E2E_SHOTS=${2:-}

count_titled() {
  [ "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l)" -eq "$2" ]
}

wait_titled() {
  e2e_poll "$2 windows titled \"$1\" (${3:-})" count_titled "$1" "$2"
}

# Runs ACTION until CHECK holds, looking for 3 seconds after each try, five tries at most: on a
# busy machine a key press sent as a window takes the keyboard may be lost, and each action here
# may be repeated without harm.
retry_until() {
  what=$1 check=$2 action=$3
  for _ in 1 2 3 4 5; do
    "$action"
    tries=60
    while [ "$tries" -gt 0 ]; do
      if "$check"; then return 0; fi
      tries=$((tries - 1))
      sleep 0.05
    done
  done
  e2e_fail "timed out waiting for $what"
}

no_configuration() {
  count_titled "Configuration" 0
}

open_configuration() {
  focus_titled "Kestravo Decoder"
  e2e_keys alt+c
  e2e_wait_window "Configuration" >/dev/null
  focus_titled "Configuration"
  config=$(e2e_find_window "Configuration")
}

# Decodes with File, Decode: a bare NAME in the open dialog, the offered save name taken.
decode_bare_name() {
  focus_titled "Kestravo Decoder"
  e2e_keys ctrl+d
  e2e_wait_window "Open" >/dev/null
  focus_titled "Open"
  dialog=$(e2e_find_window "Open")
  e2e_type "$1"
  e2e_keys Return
  e2e_poll "the open dialog to close" e2e_window_gone "$dialog" "Open"
  e2e_wait_window "Save As" >/dev/null
  focus_titled "Save As"
  dialog=$(e2e_find_window "Save As")
  e2e_keys Return
  e2e_poll "the save dialog to close" e2e_window_gone "$dialog" "Save As"
}

mkdir -p "$E2E_HOME/in" "$E2E_HOME/out" "$E2E_DIR/chosen"
printf 'AQIDBAUG\r\n' >"$E2E_HOME/in/first.b64"
printf 'AQIDBAUG\r\n' >"$E2E_DIR/chosen/second.b64"
printf '\001\002\003\004\005\006' >"$E2E_DIR/expected"

e2e_start_xvfb
e2e_start_program "$1"
frame=$(e2e_wait_window "Kestravo Decoder")

# Typed top to bottom; the binary folder does not exist, so OK is refused with a box that names
# it and the dialog stays.
open_configuration
e2e_type "b64"
e2e_keys Tab
e2e_type "~/in"
e2e_keys Tab Tab
e2e_type "~/missing"
e2e_shot configuration-typed
e2e_keys Return
wait_titled "Configuration" 2 "the refusal"
e2e_shot configuration-refused
focus_titled "Configuration"
e2e_keys Return
wait_titled "Configuration" 1 "the refusal closed"
# The keyboard is back in the refused field.
type_out_and_ok() {
  ! no_configuration || return 0
  if count_titled "Configuration" 2; then
    focus_titled "Configuration"
    e2e_keys Return
    wait_titled "Configuration" 1 "a refusal closed again"
  fi
  focus_titled "Configuration"
  e2e_keys ctrl+a
  e2e_type "~/out"
  e2e_keys Return
}
retry_until "OK after the refusal" no_configuration type_out_and_ok

decode_bare_name first.b64
e2e_poll "the output in the stored binary folder" cmp -s "$E2E_DIR/expected" \
  "$E2E_HOME/out/first"

# F1 shows the help over the dialog; Escape closes the help, then the dialog, storing nothing.
open_configuration
e2e_keys F1
e2e_wait_window "Configuration Help" >/dev/null
e2e_shot configuration-help
focus_titled "Configuration Help"
e2e_keys Escape
wait_titled "Configuration Help" 0
escape_configuration() {
  ! no_configuration || return 0
  focus_titled "Configuration"
  e2e_keys Escape
}
retry_until "Escape after the help" no_configuration escape_configuration

# Browse… beside the Base64 folder: a folder chooser, and its choice in the field.
open_configuration
e2e_keys Tab Tab space
e2e_wait_window "Choose Folder" >/dev/null
focus_titled "Choose Folder"
e2e_type "$E2E_DIR/chosen"
e2e_keys Return
wait_titled "Choose Folder" 0
e2e_shot configuration-browsed
return_in_configuration() {
  ! no_configuration || return 0
  focus_titled "Configuration"
  e2e_keys Return
}
retry_until "OK after the folder chooser" no_configuration return_in_configuration

decode_bare_name second.b64
e2e_poll "the second output in the stored binary folder" cmp -s "$E2E_DIR/expected" \
  "$E2E_HOME/out/second"

focus_titled "Kestravo Decoder"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "configuration: OK"
