#!/bin/sh
# Every text that the sources mark for translation has a finished translation in every catalog:
# the texts are taken from the sources afresh, as update_translations takes them, and each
# catalog is read for each of them. A text added to the code without its translations fails here.
# Usage: catalogs_complete.sh PYTHON CATALOGS_PY TRANSLATIONS_DIR LUPDATE LUPDATE_ARGS XGETTEXT
#        XGETTEXT_ARGS LANGUAGE...   (*_ARGS: files of the tools' arguments, one a line)
set -eu
python=$1 catalogs=$2 translations=$3 lupdate=$4 lupdate_args=$5 xgettext=$6 xgettext_args=$7
shift 7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# shellcheck disable=SC2046
"$lupdate" $(cat "$lupdate_args") -ts "$work/fresh.ts" >/dev/null
# shellcheck disable=SC2046
"$xgettext" $(cat "$xgettext_args") -o "$work/fresh.pot"
[ -s "$work/fresh.ts" ] && [ -s "$work/fresh.pot" ] || { echo "no texts were taken"; exit 1; }

for language in "$@"; do
  "$python" "$catalogs" missing "$translations/kestravo_$language.ts" "$work/fresh.ts" || failed=1
  "$python" "$catalogs" missing "$translations/$language.po" "$work/fresh.pot" || failed=1
done
if [ $failed -ne 0 ]; then
  echo "bring the texts in with: cmake --build <build> --target update_translations," \
    "then translate them in $translations"
  exit 1
fi
echo "every catalog translates every text"
