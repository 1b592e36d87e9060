# What the text pane's end-to-end runs share, under X11 and under Wayland. Source it after
# lib.sh, then:
#   pane_start_screen_reader       a private session bus with at-spi2-core's accessibility bus
#                                  (call before the display starts; stop with pane_stop_helpers)
#   pane_image FILE                a 40 by 20 PNG in FILE; its SHA-256 in $pane_sha
#   hears LINE                     true when a screen reader finds LINE in the pane now
#                                  ("label|TEXT", "image|NAME", "text|TEXT"); the whole in
#                                  $E2E_DIR/heard
#   hears_matching PATTERN         the same for a line that the regular expression PATTERN matches
#   pane_certificate FILE          a PEM certificate in FILE
#   pane_forms TEXT DIR            the Base64 of TEXT in each form the pane gives, a file each in
#                                  DIR: mime, lf, one, url, uri, utf16, latin1
pane_bus="" pane_a11y=""
pane_start_screen_reader() {
  pane_launcher=/usr/libexec/at-spi-bus-launcher
  [ -x "$pane_launcher" ] || e2e_fail "at-spi2-core is not installed (see scripts/packages.txt)"
  dbus-daemon --session --nofork --print-address=1 >"$E2E_DIR/bus" 2>"$E2E_DIR/bus.err" &
  pane_bus=$!
  e2e_poll "the session bus" test -s "$E2E_DIR/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_DIR/bus")
  export DBUS_SESSION_BUS_ADDRESS
  # The accessibility bus's socket goes in a runtime folder of the test's own, where another
  # test's running at the same time cannot replace it.
  mkdir -p "$E2E_DIR/a11y-runtime"
  chmod 700 "$E2E_DIR/a11y-runtime"
  XDG_RUNTIME_DIR="$E2E_DIR/a11y-runtime" "$pane_launcher" --launch-immediately \
    >"$E2E_DIR/a11y.log" 2>&1 &
  pane_a11y=$!
  # Qt speaks AT-SPI only when a screen reader asks for it, which this one does not.
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON
}

pane_stop_helpers() {
  e2e_stop ${pane_a11y:-} ${pane_bus:-}
}

pane_image() {
  convert -size 40x20 xc:'#2060c0' "$1"
  pane_sha=$(sha256sum "$1" | cut -d' ' -f1)
}

hears() {
  /usr/bin/python3 "$here/../support/pane_probe.py" "Kestravo Text" >"$E2E_DIR/heard" \
    2>"$E2E_DIR/probe.err" || true
  grep -qxF "$1" "$E2E_DIR/heard"
}

hears_matching() {
  hears "" || true
  grep -q "$1" "$E2E_DIR/heard"
}

# A self-signed certificate, as a configuration file or a mail holds one.
pane_certificate() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$E2E_DIR/key.pem" \
    -out "$1" -days 1 -subj "/CN=kestravo.example" 2>/dev/null
}

pane_forms() {
  printf '%s' "$1" >"$2/text"
  pane_utf8=$(base64 -w 0 "$2/text")
  pane_utf16=$(iconv -f UTF-8 -t UTF-16LE "$2/text" | base64 -w 0)
  printf '%s\r\n' "$pane_utf8" >"$2/mime"
  printf '%s\n' "$pane_utf8" >"$2/lf"
  printf '%s' "$pane_utf8" >"$2/one"
  printf '%s' "$pane_utf8" | tr '+/' '-_' >"$2/url"
  printf 'data:text/plain;charset=utf-8;base64,%s' "$pane_utf8" >"$2/uri"
  printf 'data:text/plain;charset=utf-16le;base64,%s' "$pane_utf16" >"$2/utf16"
  printf 'data:text/plain;charset=iso-8859-1;base64,%s' "$pane_utf8" >"$2/latin1"
}
