#!/bin/sh
# Builds the Debian package from the release build, checks it with lintian, installs it with
# apt-get as a user would, tries what it installed (the programs, their manual pages and shell
# completion, the menu entry, the AppStream data and the MIME type), removes it again and checks
# that none of its files is left.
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
# Known to dpkg in any state, a half-installed or half-configured one among them, or with its
# configuration files left.
known() { dpkg-query -W -f='${Status}' kestravo 2>/dev/null | grep -qv 'not-installed$'; }

[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build (make build first)"
upstream=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
release=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$upstream" ] && [ -n "$release" ] || fail "no package version in $build/CPackConfig.cmake"
version=$upstream-$release

work=$(mktemp -d)
# apt reads a local package as its own unprivileged user.
chmod 755 "$work"
# Whatever happens midway (a failed check, a failed install, a signal), the package goes again.
cleanup() {
  if known; then
    apt-get purge -y -qq kestravo >/dev/null 2>&1 || dpkg --purge --force-all kestravo >/dev/null 2>&1 ||
      true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

export DEBIAN_FRONTEND=noninteractive
if installed; then
  say "kestravo is installed already; removing it first"
  apt-get purge -y -qq kestravo >/dev/null
fi

desktop-file-validate "$root/packaging/$app_id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root/packaging/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream data is not valid"; }
# The licence in the package is the one at the root, and the changelog is of this version.
sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE" >"$work/licence"
sed -n '/^ Permission is hereby granted/,$p' "$root/packaging/debian/copyright" |
  sed 's/^ //; s/^\.$//' >"$work/copyright-licence"
cmp -s "$work/licence" "$work/copyright-licence" ||
  fail "packaging/debian/copyright does not hold the licence of LICENSE"
head -n 1 "$root/packaging/debian/changelog" | grep -qF "kestravo ($version) " ||
  fail "packaging/debian/changelog does not start with version $version"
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

# Debian's own checks: no error, and only the warnings that the README's packaging section names
# with the reason they stay.
lintian --allow-root --pedantic "$deb" >"$work/lintian.log" 2>&1 || true
if grep '^E: ' "$work/lintian.log" >&2; then
  fail "lintian reports errors"
fi
for tag in $(sed -n 's/^W: kestravo: \([a-z0-9-]*\).*/\1/p' "$work/lintian.log" | sort -u); do
  grep -q "\`$tag\`" "$root/README.md" ||
    fail "lintian warns $tag, which the README's packaging section does not name"
done
for path in doc/kestravo/copyright doc/kestravo/changelog.Debian.gz metainfo/$app_id.metainfo.xml \
  bash-completion/completions/kestravo-cli zsh/vendor-completions/_kestravo-cli; do
  grep -q " \./usr/share/$path\$" "$work/contents" || fail "/usr/share/$path is not in the package"
done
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
  # Under Wayland the program runs natively only with Qt's Wayland platform.
  recommends=$(dpkg-deb -f "$deb" Recommends)
  echo "$recommends" | grep -qw 'qt6-wayland' ||
    fail "the package does not recommend qt6-wayland: $recommends"
  # Qt's own translations make its file dialogs speak the user's language.
  echo "$recommends" | grep -qw 'qt6-translations-l10n' ||
    fail "the package does not recommend Qt's translations"
  for language in de fr; do
    grep -q " \./usr/share/kestravo/translations/kestravo_$language\.qm\$" "$work/contents" ||
      fail "the $language catalog of kestravo is not in the package"
  done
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
  kestravo-cli --version | grep -qF "$upstream" || fail "kestravo-cli --version does not say $upstream"
  # A round trip through the installed program, and its text in the MIME form: lines of 76
  # characters, each ended by CR LF.
  head -c 100000 /dev/urandom >"$work/input.bin"
  base64 -w 76 "$work/input.bin" | sed 's/$/\r/' >"$work/expected.b64"
  kestravo-cli encode "$work/input.bin" "$work/encoded.b64" || fail "kestravo-cli encode failed"
  cmp -s "$work/encoded.b64" "$work/expected.b64" || fail "kestravo-cli encode wrote other text"
  kestravo-cli decode "$work/encoded.b64" "$work/decoded.bin" || fail "kestravo-cli decode failed"
  cmp -s "$work/decoded.bin" "$work/input.bin" || fail "the round trip changed the bytes"
  pass

  # The installed program finds its catalogs where the package put them, not beside it.
  for language in de fr; do
    [ -f "/usr/share/locale/$language/LC_MESSAGES/kestravo.mo" ] ||
      fail "no $language catalog of kestravo-cli"
  done
  german=$(LC_ALL=de_DE.UTF-8 kestravo-cli encode "$work/missing" 2>&1 || true)
  case $german in
  *"kann nicht geöffnet werden"*) ;;
  *) fail "kestravo-cli does not speak German where it is installed: $german" ;;
  esac
  pass

  # The shells find the completion where the package put it.
  # The loader answers 124, "try again", once it has loaded a completion.
  bash -c '. /usr/share/bash-completion/bash_completion; _completion_loader kestravo-cli;
    complete -p kestravo-cli' 2>&1 | grep -q -- '-F _kestravo_cli kestravo-cli' ||
    fail "bash does not load the completion of kestravo-cli"
  HOME=$work zsh -f -c 'autoload -Uz compinit && compinit -u -d "$HOME/zcompdump" &&
    print -r -- "$_comps[kestravo-cli]"' | grep -qx '_kestravo-cli' ||
    fail "zsh does not load the completion of kestravo-cli"
  pass
fi

if [ -x "$build/bin/kestravo" ]; then
  entry=/usr/share/applications/$app_id.desktop
  desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
  grep -qx 'Name=Kestravo Decoder' "$entry" || fail "the menu entry is not named Kestravo Decoder"
  grep -qx 'Name\[de\]=Kestravo-Decoder' "$entry" && grep -q '^Comment\[fr\]=' "$entry" ||
    fail "the menu entry has no German or French name and comment"
  # The installed program finds its own catalog where the package put it.
  LC_ALL=fr_FR.UTF-8 kestravo --help | grep -q '^Utilisation : kestravo' ||
    fail "kestravo does not speak French where it is installed"
  grep -qx 'Categories=Utility;' "$entry" || fail "the menu entry is not under Utilities"
  [ -f "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
  for size in 16 24 32 48 64 128 256; do
    file "/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
      grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon"
  done
  # Started from the menu, the program runs in the home folder and gets the files it is given, as
  # a launcher reads the entry: here gio, with a stand-in kestravo first in the PATH.
  launch=$(mktemp -d)
  printf '#!/bin/sh\n{ pwd; printf "%%s\\n" "$@"; } > "%s/seen"\n' "$launch" > "$launch/kestravo"
  chmod +x "$launch/kestravo"
  mkdir "$launch/home"
  (cd / && HOME="$launch/home" PATH="$launch:$PATH" gio launch "$entry" "/tmp/a b" '/tmp/$x')
  for _ in $(seq 50); do [ -s "$launch/seen" ] && break; sleep 0.1; done
  [ "$(cat "$launch/seen" 2>/dev/null)" = "$(printf '%s\n' "$launch/home" "/tmp/a b" '/tmp/$x')" ] ||
    fail "the menu entry does not start kestravo in the home folder with its files"
  rm -rf "$launch"
  pass

  # The file manager offers Kestravo for Base64 text: the MIME type is known by its name's end, and
  # the desktop database lists the entry for it.
  appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
    fail "the installed AppStream data is not valid"
  grep -q '<mediatype>text/x-base64</mediatype>' "/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the AppStream data does not name text/x-base64"
  grep -q '^text/x-base64:\*\.b64$' /usr/share/mime/globs ||
    fail "the MIME database does not take *.b64 as text/x-base64"
  grep -qx "text/x-base64:$app_id" /usr/share/mime/icons ||
    fail "the MIME database gives text/x-base64 no icon of its own"
  grep -q "^text/x-base64=.*$app_id\.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not offer Kestravo for text/x-base64"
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
if grep -q '^text/x-base64:' /usr/share/mime/globs; then
  fail "the MIME database still knows text/x-base64 after removal"
fi
pass

if [ -n "$skips" ]; then
  say "passed: $checks checks; left out for programs not built yet:$skips"
else
  say "passed: $checks checks"
fi
