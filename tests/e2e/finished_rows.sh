#!/bin/sh
# A finished decode stays in the main window as a row that says where its output went, under
# openbox, on a session bus of the test's own: "Decoded photo.b64 → ~/Pictures/photo.png (SIZE,
# KIND)", as a screen reader reads it over AT-SPI. Its Open hands the output to the desktop's
# program for it (a stand-in xdg-open), its Show in Folder to the file manager's ShowItems (a
# stand-in service on the bus); with no file manager on the bus the folder is opened instead.
# Clear empties the list, and the line shown when nothing runs comes back.
# Usage: finished_rows.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_fail "at-spi2-core is not installed (see scripts/packages.txt)"
a11y="" manager=""
trap 'e2e_stop ${manager:-} ${a11y:-}; e2e_cleanup' EXIT
e2e_start_session_bus
/usr/bin/python3 "$here/../support/fake_file_manager.py" >"$E2E_DIR/shown" 2>&1 &
manager=$!
e2e_poll "the file manager" grep -qx ready "$E2E_DIR/shown"

# The desktop's opener: each call's arguments, one line.
mkdir -p "$E2E_DIR/bin"
cat >"$E2E_DIR/bin/xdg-open" <<EOF2
#!/bin/sh
echo "\$*" >>"$E2E_DIR/opened"
EOF2
chmod +x "$E2E_DIR/bin/xdg-open"
PATH=$E2E_DIR/bin:$PATH
export PATH

e2e_start_xvfb
e2e_start_openbox
"$launcher" --launch-immediately >"$E2E_DIR/a11y.log" 2>&1 &
a11y=$!

atspi() { /usr/bin/python3 "$here/../support/atspi_do.py" "$@"; }

# A 1 by 1 PNG image.
mkdir -p "$E2E_HOME/Pictures"
printf 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==\r\n' \
  >"$E2E_HOME/photo.b64"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_program "$1" "$E2E_HOME/photo.b64"
frame=$(e2e_wait_window "Kestravo Decoder")
e2e_answer_save "$E2E_HOME/Pictures/photo.png"
e2e_poll "the decoded file" test -s "$E2E_HOME/Pictures/photo.png"

has_row() { atspi items | grep -q '^item|Decoded'; }
e2e_poll "the finished row" has_row
row=$(atspi items)
case $row in
"item|Decoded photo.b64 → ~/Pictures/photo.png (70 bytes"*) ;;
*) e2e_fail "the finished row: expected it to name the output, got \"$row\"" ;;
esac
e2e_shot finished-row

atspi press "Open photo.png"
e2e_poll "the output handed to the desktop's program" test -s "$E2E_DIR/opened"
e2e_check "what was opened" "file://$E2E_HOME/Pictures/photo.png" "$(cat "$E2E_DIR/opened")"

atspi press "Show in Folder photo.png"
e2e_poll "the file manager to be asked" grep -q '^ShowItems' "$E2E_DIR/shown"
e2e_check "what the file manager showed" "ShowItems|file://$E2E_HOME/Pictures/photo.png" \
  "$(grep '^ShowItems' "$E2E_DIR/shown")"

# Without a file manager on the bus, the folder itself is opened.
e2e_stop "$manager"
manager=""
atspi press "Show in Folder photo.png"
opened_twice() { [ "$(wc -l <"$E2E_DIR/opened")" -ge 2 ]; }
e2e_poll "the folder to be opened" opened_twice
e2e_check "the folder opened" "file://$E2E_HOME/Pictures" "$(tail -n 1 "$E2E_DIR/opened")"

# The row stays until it is cleared.
has_row || e2e_fail "the finished row went before it was cleared"
atspi press Clear
no_row() { ! atspi items | grep -q '^item|'; }
e2e_poll "the finished row to go" no_row
e2e_focus "$frame"
e2e_keys ctrl+q
e2e_wait_exit
e2e_check "exit status" 0 "$E2E_STATUS"
echo "finished rows: OK"
