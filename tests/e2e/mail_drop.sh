#!/bin/sh
# A mail dropped on the main window from another program: the folder chooser asks where its
# parts go, starting beside the mail, and each Base64 part becomes a file there, named as the
# mail names it (made safe), with its exact bytes.
# Usage: mail_drop.sh PATH-OF-kestravo PATH-OF-drag_source [SCREENSHOT-DIRECTORY]
here=$(dirname "$0")
. "$here/lib.sh"

E2E_SHOTS=${3:-}

files=$E2E_DIR/files
mkdir -p "$files/parts"
python3 - "$files" <<'PY'
import sys
from email.message import EmailMessage
folder = sys.argv[1]
m = EmailMessage()
m["From"], m["To"], m["Subject"] = "ann@example.org", "bob@example.org", "two files"
m.set_content("Both attached.\n")
report = bytes(range(256)) * 7
m.add_attachment(report, maintype="application", subtype="pdf", filename="report.pdf")
m.add_attachment(b"up and out\n", maintype="text", subtype="plain", filename="../../x")
open(folder + "/mail.eml", "wb").write(bytes(m))
open(folder + "/report.want", "wb").write(report)
PY

e2e_start_xvfb
e2e_start_program "$1"
e2e_wait_window "Kestravo Decoder" >/dev/null
"$2" "$files/mail.eml" >"$E2E_DIR/drag.log" 2>"$E2E_DIR/drag.err" &
source=$!
trap 'e2e_stop ${source:-}; e2e_cleanup' EXIT
e2e_wait_window "Drag source" >/dev/null

e2e_drag_from_source "$E2E_DIR/drag.log" mail-over-the-window

e2e_wait_window "Choose Folder" >/dev/null
e2e_shot mail-folder-chooser
chooser_gone() { ! xdotool search --name "^Choose Folder\$" >/dev/null 2>&1; }
e2e_retry "the folder chooser to close" chooser_gone e2e_replace_text "Choose Folder" \
  "$files/parts"
written() {
  cmp -s "$files/report.want" "$files/parts/report.pdf" &&
    printf 'up and out\n' | cmp -s - "$files/parts/x"
}
e2e_poll "the mail's parts to be written" written
sleep 0.5
e2e_shot mail-written
e2e_check "what the folder holds" "report.pdf x" "$(cd "$files/parts" && echo *)"
e2e_check "nothing outside it" "mail.eml parts report.want" "$(cd "$files" && echo *)"
echo "mail_drop: OK"
