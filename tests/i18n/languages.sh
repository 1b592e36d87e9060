#!/bin/sh
# The desktop program in a German or French session, under Xvfb: the main window, its File menu,
# Configuration, About, a failure box, Qt's open dialog and its refusal of a missing name each
# show with their titles in the session's language. With E2E_SHOTS set, a screenshot of each
# goes there as LANGUAGE-WHAT.png, taken under openbox.
# Usage: languages.sh KESTRAVO de|fr
set -eu
program=$1
language=$2
. "$(dirname "$0")/../e2e/lib.sh"

case $language in
de)
  export LANG=de_DE.UTF-8
  main="Kestravo-Decoder" file=alt+d configuration=alt+e about=alt+Udiaeresis
  configuration_title="Einstellungen" open_title="Öffnen"
  ;;
fr)
  export LANG=fr_FR.UTF-8
  main="Décodeur Kestravo" file=alt+f configuration=alt+c about=alt+p
  configuration_title="Configuration" open_title="Ouvrir"
  ;;
*) e2e_fail "no such language: $language" ;;
esac
unset LC_ALL LANGUAGE LC_MESSAGES

# The window titled TITLE that is not the window WID: a box that carries its owner's title.
other_window() {
  xdotool search --onlyvisible --name "^$1\$" | grep -vx "$2" | head -n 1 | grep .
}

e2e_start_xvfb
# Screenshots show the windows' titles too, which a window manager draws.
if [ -n "${E2E_SHOTS:-}" ]; then
  e2e_start_openbox
fi
# A file that cannot be read when it is given: the program says so in a box of its own.
e2e_start_program "$program" "$E2E_DIR/missing.b64"
frame=$(e2e_wait_window "$main")
e2e_poll "a failure box titled $main" other_window "$main" "$frame"
box=$(other_window "$main" "$frame")
e2e_shot "$language-failure"
e2e_focus "$box"
e2e_keys Return
e2e_poll "the failure box to close" e2e_window_gone "$box" "$main"

e2e_focus "$frame"
e2e_keys "$file"
sleep 0.5
e2e_shot "$language-file-menu"
e2e_keys Escape Escape

e2e_focus "$frame"
e2e_keys "$configuration"
dialog=$(e2e_wait_window "$configuration_title")
e2e_shot "$language-configuration"
e2e_focus "$dialog"
e2e_keys Escape
e2e_poll "the configuration dialog to close" e2e_window_gone "$dialog" "$configuration_title"

e2e_focus "$frame"
e2e_keys "$about"
dialog=$(e2e_wait_window "Kestravo")
e2e_shot "$language-about"
e2e_focus "$dialog"
e2e_keys Return
e2e_poll "the About box to close" e2e_window_gone "$dialog" "Kestravo"

# Decode: Qt's open dialog in the session's language, and the program's refusal of a name that
# names no file, titled as the dialog.
e2e_focus "$frame"
e2e_keys ctrl+d
dialog=$(e2e_wait_window "$open_title")
e2e_shot "$language-open-dialog"
e2e_focus "$dialog"
e2e_type "$E2E_DIR/missing"
e2e_keys Return
e2e_poll "a box titled $open_title about the missing file" other_window "$open_title" "$dialog"
refusal=$(other_window "$open_title" "$dialog")
e2e_shot "$language-missing-file"
e2e_focus "$refusal"
e2e_keys Return
e2e_poll "the box about the missing file to close" e2e_window_gone "$refusal" "$open_title"
e2e_focus "$dialog"
e2e_keys Escape
e2e_poll "the open dialog to close" e2e_window_gone "$dialog" "$open_title"
echo "the desktop program speaks $language"
