#!/bin/sh
# Builds the Debian package from the release build, installs it with apt-get as a user would,
# tries what it installed, removes it again and checks that none of its files is left.
# Needs root and a built release tree: tests/package/check.sh [BUILD_DIR]
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
[ -d "$build" ] || { echo "package check: FAIL: no build directory $build (make build first)" >&2; exit 1; }
build=$(cd "$build" && pwd)
app_id=org.kestravo.Kestravo
checks=0
skips=""

say() { echo "package check: $*"; }
fail() {
  echo "package check: FAIL: $*" >&2
  exit 1
}
pass() { checks=$((checks + 1)); }
# A program is checked only when the build makes it; until then its part is skipped, aloud.
built() {
  if [ -x "$build/bin/$1" ]; then
    return 0
  fi
  say "SKIP: $1 is not built by this tree, so its checks are left out"
  skips="$skips $1"
  return 1
}
installed() { dpkg-query -W -f='${Status}' kestravo 2>/dev/null | grep -q 'install ok installed'; }

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build (make build first)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no package version in $build/CPackConfig.cmake"

work=$(mktemp -d)
# apt reads a local package as its own unprivileged user.
chmod 755 "$work"
cleanup() {
  if installed; then
    apt-get purge -y -qq kestravo >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

export DEBIAN_FRONTEND=noninteractive
if installed; then
  say "kestravo is installed already; removing it first"
  apt-get purge -y -qq kestravo >/dev/null
fi

desktop-file-validate "$root/packaging/$app_id.desktop" || fail "the desktop entry is not valid"
pass

say "building the package in $build"
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/package/kestravo_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"
chmod 644 "$deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -c "$deb" >"$work/contents"
pass

# Each program that the build makes is in the package with its manual page.
for program in kestravo kestravo-cli kestravo-trace; do
  if built "$program"; then
    grep -q " \./usr/bin/$program\$" "$work/contents" || fail "$program is not in the package"
    grep -q " \./usr/share/man/man1/$program\.1\.gz\$" "$work/contents" ||
      fail "the manual page of $program is not in the package"
    pass
  fi
done
if [ -x "$build/bin/kestravo" ]; then
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$depends" | grep -q 'libqt6widgets6' || fail "the package does not depend on Qt 6: $depends"
  pass
fi

say "installing $(basename "$deb")"
apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install failed"; }
installed || fail "kestravo is not installed after apt-get install"
dpkg-query -L kestravo >"$work/files"
pass

for program in kestravo kestravo-cli kestravo-trace; do
  [ -x "$build/bin/$program" ] || continue
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not on the PATH"
  if ldd "/usr/bin/$program" | grep 'not found'; then
    fail "$program misses libraries"
  fi
  man -w "$program" >/dev/null || fail "man -w $program finds no page"
  warnings=$(man --warnings -E UTF-8 -l "$(man -w "$program")" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page of $program has faults: $warnings"
  pass
done

if [ -x "$build/bin/kestravo-cli" ]; then
  kestravo-cli --version | grep -qF "$version" || fail "kestravo-cli --version does not say $version"
  # A round trip through the installed program, and its text in the MIME form: lines of 76
  # characters, each ended by CR LF.
  head -c 100000 /dev/urandom >"$work/input.bin"
  base64 -w 76 "$work/input.bin" | sed 's/$/\r/' >"$work/expected.b64"
  kestravo-cli encode "$work/input.bin" "$work/encoded.b64" || fail "kestravo-cli encode failed"
  cmp -s "$work/encoded.b64" "$work/expected.b64" || fail "kestravo-cli encode wrote other text"
  kestravo-cli decode "$work/encoded.b64" "$work/decoded.bin" || fail "kestravo-cli decode failed"
  cmp -s "$work/decoded.bin" "$work/input.bin" || fail "the round trip changed the bytes"
  pass
fi

if [ -x "$build/bin/kestravo" ]; then
  entry=/usr/share/applications/$app_id.desktop
  desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
  grep -qx 'Name=Kestravo Decoder' "$entry" || fail "the menu entry is not named Kestravo Decoder"
  grep -qx 'Categories=Utility;' "$entry" || fail "the menu entry is not under Utilities"
  [ -f "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
  file "/usr/share/icons/hicolor/48x48/apps/$app_id.png" | grep -q 'PNG image data, 48 x 48' ||
    fail "no 48x48 icon"
  pass
fi

say "removing the package"
apt-get purge -y -qq kestravo >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get purge failed"; }
installed && fail "kestravo is still installed after apt-get purge"
left=""
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then
    left="$left $path"
  fi
done <"$work/files"
[ -z "$left" ] || fail "files left after removal:$left"
pass

if [ -n "$skips" ]; then
  say "passed: $checks checks; left out for programs not built yet:$skips"
else
  say "passed: $checks checks"
fi
