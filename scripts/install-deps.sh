#!/bin/sh
# Installs the Debian packages of scripts/packages.txt that are missing. Needs root (or sudo).
#   install-deps.sh run   what building and running the programs needs (make run)
#   install-deps.sh       that and what the tests, benchmarks and fuzzing need (make test)
set -eu
here=$(dirname "$0")
part=${1:-all}
case $part in
run | all) ;;
*)
  echo "install-deps: unknown part '$part' (run, or none for all)" >&2
  exit 2
  ;;
esac
# The packages of the part: the run part ends where the "## test" header starts.
wanted=$(awk -v part="$part" '
  /^## test/ && part == "run" { exit }
  /^#/ || /^[[:space:]]*$/ { next }
  { print $1 }' "$here/packages.txt")
missing=""
for pkg in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $pkg"
  fi
done
# The locales that the tests run the programs in, which the test part makes when they are missing.
locales=""
if [ "$part" = all ]; then
  for wanted_locale in de_DE.UTF-8 fr_FR.UTF-8; do
    short=$(echo "$wanted_locale" | sed 's/UTF-8/utf8/')
    if ! locale -a 2>/dev/null | grep -qx "$short"; then
      locales="$locales $wanted_locale"
    fi
  done
fi
[ -z "$missing" ] && [ -z "$locales" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "install-deps: run as root to install:$missing$locales" >&2
  exit 1
fi
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
fi
for wanted_locale in $locales; do
  echo "Making the locale $wanted_locale"
  $sudo localedef -i "${wanted_locale%%.*}" -f UTF-8 "$wanted_locale"
done
