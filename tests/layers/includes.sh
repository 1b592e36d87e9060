#!/bin/sh
# Each file includes the headers of its own library or program and of the layers that this one
# declares, nothing else; a library's header includes only those that the library passes on, since
# its users see it. Headers are named from the source root: an include that climbs with "../" is
# refused. Qt headers stand only in the targets that declare a Qt library themselves. The link
# check of each library catches a call into an undeclared layer, the include roots an include of
# one; this reads the same declarations and says which file does it.
# Usage: includes.sh SOURCE_DIR LAYERS_FILE
# LAYERS_FILE holds a line "target|folder|kind|qt|uses|passes|sources" for every library and
# program (cmake/KestravoLibrary.cmake writes it at configure time).
set -eu
cd "$1"
layers=$2

# The targets' folders; each file under one (in a subfolder of its own unless that subfolder is
# another target's) is checked.
folders=$(cut -d'|' -f2 "$layers" | sort -u)
# shellcheck disable=SC2086
find $folders -type f \( -name '*.cpp' -o -name '*.h' \) | sort -u | while IFS= read -r file; do
  printf '@%s\n' "$file"
  grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true
done | awk -v layers="$layers" '
  BEGIN {
    FS = "|"
    while ((getline line < layers) > 0) {
      split(line, f, "|")
      t = f[1]
      folder[t] = f[2]; kind[t] = f[3]; qt[t] = f[4]
      n = split(f[5] " " f[6], d, " ")
      for (i = 1; i <= n; i++) declared[t, d[i]] = 1
      n = split(f[6], d, " ")
      for (i = 1; i <= n; i++) passed[t, d[i]] = 1
      n = split(f[7], d, " ")
      for (i = 1; i <= n; i++) source[f[2] "/" d[i]] = t
      targets[t] = 1
    }
    FS = ":"
    failed = 0
  }
  # The target that holds path: the one that lists it as a source, else the one of the longest
  # folder it lies in (a library before a program of the same folder).
  function owner(path,    t, best, len) {
    if (path in source) return source[path]
    best = ""; len = -1
    for (t in targets) {
      if (index(path, folder[t] "/") != 1) continue
      if (length(folder[t]) > len || (length(folder[t]) == len && kind[t] == "library")) {
        best = t; len = length(folder[t])
      }
    }
    return best
  }
  function fail(message) { print file ": " message; failed = 1 }
  /^@/ {
    file = substr($0, 2); self = owner(file)
    header = file ~ /\.h$/ && kind[self] == "library"
    next
  }
  {
    line = substr($0, index($0, ":") + 1)
    if (line ~ /<Q/) {
      if (qt[self] != "yes") fail("includes a Qt header, and " self " declares no Qt library")
      next
    }
    if (line !~ /"/) next
    name = line; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name)
    if (name ~ /(^|\/)\.\.?\//) { fail("includes " name " by a relative path"); next }
    if (name !~ /\//) { dir = file; sub(/\/[^\/]*$/, "", dir); name = dir "/" name }
    layer = owner(name)
    if (layer == "") { fail("includes " name ", which no library or program holds"); next }
    if (layer == self) next
    if (header && !((self, layer) in passed))
      fail("includes " name " in a header, and " self " does not pass " layer " on")
    else if (!((self, layer) in declared))
      fail("includes " name ", and " self " does not declare " layer)
  }
  END { exit failed }
' && echo "every include names a declared layer"
