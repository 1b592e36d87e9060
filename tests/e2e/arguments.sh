#!/bin/sh
# The command line without a display: --help and --version answer and exit 0 wherever they
# stand, a wrong option is a usage error (status 2), and after "--" a name is a file even when it
# looks like an option, so the program goes on to need its display.
# Usage: arguments.sh PATH-OF-kestravo
set -u
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- standard output:" >&2
  cat "$out" >&2
  echo "--- standard error:" >&2
  cat "$err" >&2
  exit 1
}

# Runs the program without a display; sets status.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err"
  status=$?
}

for help in --help -h "photo.b64 --help"; do
  # shellcheck disable=SC2086 # the last case is two words on purpose
  run $help
  [ "$status" -eq 0 ] || fail "$help: exit status $status, expected 0"
  grep -q '^Usage: kestravo ' "$out" || fail "$help: no usage line"
  grep -q -- '--version' "$out" || fail "$help: the help does not name --version"
  [ ! -s "$err" ] || fail "$help: something on standard error"
done

for version in --version -V; do
  run "$version"
  [ "$status" -eq 0 ] || fail "$version: exit status $status, expected 0"
  sed -n 1p "$out" | grep -Eqx 'kestravo [0-9]+\.[0-9]+\.[0-9]+' || fail "$version: no version line"
  # The same licence line as kestravo-cli --version.
  [ "$(sed -n '2,$p' "$out")" = "MIT licence, the Kestravo developers." ] ||
    fail "$version: no licence line"
  [ ! -s "$err" ] || fail "$version: something on standard error"
done

run --bogus photo.b64
[ "$status" -eq 2 ] || fail "--bogus: exit status $status, expected 2"
[ "$(wc -l <"$err")" -eq 2 ] || fail "--bogus: expected two lines on standard error"
grep -q -- "'--bogus'" "$err" || fail "--bogus: the message does not name the option"
grep -qx "Try 'kestravo --help' for more information." "$err" || fail "--bogus: no hint"
[ ! -s "$out" ] || fail "--bogus: something on standard output"

run -- --help
[ "$status" -eq 1 ] || fail "-- --help: exit status $status, expected 1 (no display)"
grep -q "display" "$err" || fail "-- --help: the message names no display"
echo "arguments: OK"
