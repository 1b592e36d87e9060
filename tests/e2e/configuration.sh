#!/bin/sh
# The Configuration dialog from the keyboard, as a user meets it: the keyboard starts in the first
# field and Tab goes down the dialog; a bare extension and "~" folders are taken, a folder that
# does not exist is refused with a box naming it, F1 shows the help, "Browse…" chooses a folder,
# and what was stored is where File, Decode then starts and where its output goes.
# Usage: configuration.sh PATH-OF-kestravo [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"
E2E_SHOTS=${2:-}

no_configuration() {
  e2e_titled_count "Configuration" 0
}

has_configuration() { e2e_titled_count "Configuration" 1; }

open_configuration() {
  e2e_retry "the Configuration dialog" has_configuration e2e_keys_to "Kestravo Decoder" alt+c
  e2e_poll "the keyboard" e2e_focus_titled "Configuration"
}

# Decodes with File, Decode: a bare NAME in the open dialog, the offered save name taken.
has_open() { e2e_titled_count "Open" 1; }
has_save() { e2e_titled_count "Save As" 1; }
no_open() { e2e_titled_count "Open" 0; }
no_save() { e2e_titled_count "Save As" 0; }

decode_bare_name() {
  e2e_retry "the open dialog" has_open e2e_keys_to "Kestravo Decoder" ctrl+d
  dialog=$(e2e_wait_window "Open")
  e2e_focus "$dialog"
  e2e_type "$1"
  e2e_keys Return
  e2e_poll "the open dialog to take $1" no_open
  e2e_poll "the save dialog" has_save
  e2e_retry "the save dialog to close" no_save e2e_keys_to "Save As" Return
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
refused() { e2e_titled_count "Configuration" 2; }
one_configuration() { e2e_titled_count "Configuration" 1; }
e2e_retry "the refusal" refused e2e_keys_to "Configuration" Return
e2e_shot configuration-refused
e2e_retry "the refusal to close" one_configuration e2e_keys_to "Configuration" Return
# The keyboard is back in the refused field.
type_out_and_ok() {
  ! no_configuration || return 0
  if e2e_titled_count "Configuration" 2; then
    e2e_poll "the keyboard" e2e_focus_titled "Configuration"
    e2e_keys Return
    e2e_wait_titled "Configuration" 1 "a refusal closed again"
  fi
  e2e_poll "the keyboard" e2e_focus_titled "Configuration"
  e2e_keys ctrl+a
  e2e_type "~/out"
  e2e_keys Return
}
e2e_retry "OK after the refusal" no_configuration type_out_and_ok

decode_bare_name first.b64
e2e_poll "the output in the stored binary folder" cmp -s "$E2E_DIR/expected" \
  "$E2E_HOME/out/first"

# F1 shows the help over the dialog; Escape closes the help, then the dialog, storing nothing.
open_configuration
has_help() { e2e_titled_count "Configuration Help" 1; }
no_help() { e2e_titled_count "Configuration Help" 0; }
e2e_retry "the help" has_help e2e_keys_to "Configuration" F1
e2e_shot configuration-help
e2e_retry "the help to close" no_help e2e_keys_to "Configuration Help" Escape
escape_configuration() {
  ! no_configuration || return 0
  e2e_poll "the keyboard" e2e_focus_titled "Configuration"
  e2e_keys Escape
}
e2e_retry "Escape after the help" no_configuration escape_configuration

# Browse… beside the Base64 folder: a folder chooser, and its choice in the field.
open_configuration
e2e_keys Tab Tab space
e2e_wait_window "Choose Folder" >/dev/null
no_chooser() { e2e_titled_count "Choose Folder" 0; }
e2e_retry "the folder chooser to close" no_chooser e2e_replace_text "Choose Folder" \
  "$E2E_DIR/chosen"
e2e_shot configuration-browsed
return_in_configuration() {
  ! no_configuration || return 0
  e2e_poll "the keyboard" e2e_focus_titled "Configuration"
  e2e_keys Return
}
e2e_retry "OK after the folder chooser" no_configuration return_in_configuration

decode_bare_name second.b64
e2e_poll "the second output in the stored binary folder" cmp -s "$E2E_DIR/expected" \
  "$E2E_HOME/out/second"

e2e_keys_to "Kestravo Decoder" ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "configuration: OK"
