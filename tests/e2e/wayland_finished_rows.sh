#!/bin/sh
# A finished decode's row under a Wayland compositor (sway, headless), on a session bus of the
# test's own with the accessibility bus: the row names the output, as a screen reader reads it
# over AT-SPI; its Open reaches a stand-in xdg-open and its Show in Folder a stand-in file
# manager on the bus.
# Usage: wayland_finished_rows.sh PATH-OF-kestravo
here=$(dirname "$0")
. "$here/lib.sh"
. "$here/wayland_lib.sh"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_fail "at-spi2-core is not installed (see scripts/packages.txt)"
a11y="" manager=""
trap 'e2e_stop ${manager:-} ${a11y:-}; e2e_stop_sway; e2e_cleanup' EXIT
e2e_start_session_bus
/usr/bin/python3 "$here/../support/fake_file_manager.py" >"$E2E_DIR/shown" 2>&1 &
manager=$!
e2e_poll "the file manager" grep -qx ready "$E2E_DIR/shown"
"$launcher" --launch-immediately >"$E2E_DIR/a11y.log" 2>&1 &
a11y=$!
mkdir -p "$E2E_DIR/bin"
cat >"$E2E_DIR/bin/xdg-open" <<EOF2
#!/bin/sh
echo "\$*" >>"$E2E_DIR/opened"
EOF2
chmod +x "$E2E_DIR/bin/xdg-open"
PATH=$E2E_DIR/bin:$PATH
export PATH
atspi() { /usr/bin/python3 "$here/../support/atspi_do.py" "$@"; }

printf 'S2VzdHJhdm8=\r\n' >"$E2E_HOME/note.b64"
e2e_start_sway
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_program "$1" "$E2E_HOME/note.b64"
e2e_sway_wait_window "Kestravo Decoder" >/dev/null
dialog=$(e2e_sway_wait_window "Save As")
e2e_poll "the save dialog to take the keyboard" e2e_sway_focused "$dialog"
e2e_sway_keys -M ctrl a -m ctrl "$E2E_HOME/note.txt"
e2e_sway_keys -k Return
e2e_poll "the decoded file" test -s "$E2E_HOME/note.txt"

has_row() { atspi items | grep -q '^item|Decoded note.b64 → ~/note.txt (8 bytes'; }
e2e_poll "the finished row naming the output" has_row
atspi press "Open note.txt"
e2e_poll "the output handed to the desktop's program" test -s "$E2E_DIR/opened"
e2e_check "what was opened" "file://$E2E_HOME/note.txt" "$(cat "$E2E_DIR/opened")"
atspi press "Show in Folder note.txt"
e2e_poll "the file manager to be asked" grep -q '^ShowItems' "$E2E_DIR/shown"
e2e_check "what the file manager showed" "ShowItems|file://$E2E_HOME/note.txt" \
  "$(grep '^ShowItems' "$E2E_DIR/shown")"
echo "wayland finished rows: OK"
