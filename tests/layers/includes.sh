#!/bin/sh
# Each folder includes the headers of its own layer and of the layers below it, never of one
# above: the link of each library alone catches a call upward, this catches a header. Qt headers
# stand only in the platform layer's windows and profile operations, and in main.cpp files.
# Usage: includes.sh SOURCE_DIR
set -eu
cd "$1"
failed=0

# check FILE... -- ALLOWED_PREFIX...: every project include of the files names an allowed folder.
check() {
  files=
  while [ "$1" != -- ]; do files="$files $1"; shift; done
  shift
  for file in $files; do
    [ -f "$file" ] || continue
    grep -n '^#include "' "$file" | while IFS= read -r line; do
      header=${line#*\"}
      header=${header%%\"*}
      ok=no
      for prefix in "$@"; do
        case $header in "$prefix"*) ok=yes ;; esac
      done
      if [ $ok = no ]; then
        echo "$file: includes $header, which is not below it"
        echo x >>"$marks"
      fi
    done
  done
}

# qt FILE...: none of the files includes a Qt header.
no_qt() {
  for file in "$@"; do
    [ -f "$file" ] || continue
    case $file in */main.cpp) continue ;; esac
    if grep -n '^#include <Q' "$file" >/dev/null; then
      echo "$file: includes a Qt header outside the platform layer"
      echo x >>"$marks"
    fi
  done
}

marks=$(mktemp)
trap 'rm -f "$marks"' EXIT

core="platform/posix/ trace/ codec/"

check platform/posix/* -- platform/posix/
check trace/*.* trace/viewer/* -- trace/ platform/posix/
check codec/*.* codec/kernels/* -- $core
check cli/* -- cli/ $core
check platform/profile/* -- platform/profile/
check settings/* -- settings/ platform/profile/
check platform/widgets/* -- platform/widgets/
check resources/* -- resources/ platform/widgets/
check dialogs/* -- dialogs/ settings/ resources/ platform/widgets/ trace/ platform/posix/user_text.h
check jobs/* -- jobs/ resources/ platform/widgets/ $core
check pane/* -- pane/ resources/ platform/widgets/ $core

no_qt platform/posix/* trace/*.* trace/viewer/* codec/*.* codec/kernels/* cli/* settings/* \
  resources/* dialogs/* jobs/* pane/* shell/*

if [ -s "$marks" ]; then
  exit 1
fi
echo "every include points downward"
