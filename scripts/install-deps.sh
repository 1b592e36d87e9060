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
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "install-deps: run as root to install:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
