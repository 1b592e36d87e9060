#!/bin/sh
# The data that the end-to-end runs give the program instead of the machine's own: a MIME
# database of shared-mime-info's types alone, an empty hicolor icon theme and the DejaVu fonts,
# so that what the machine has installed (this program's own package among it, with its MIME
# type and icons, other icon themes, other fonts) changes nothing the tests see.
# Usage: private_data.sh DIR (made anew)
set -eu
out=$1
rm -rf "$out.new"
mkdir -p "$out.new/mime/packages" "$out.new/icons/hicolor" "$out.new/fontcache"
cp /usr/share/mime/packages/freedesktop.org.xml "$out.new/mime/packages/"
update-mime-database "$out.new/mime" >/dev/null 2>&1
sizes="16x16 24x24 32x32 48x48 64x64 128x128 256x256"
{
  printf '[Icon Theme]\nName=Hicolor\nComment=Fallback icon theme\nHidden=true\nDirectories='
  for size in $sizes; do printf '%s/apps,' "$size"; done
  printf 'scalable/apps\n\n'
  for size in $sizes; do
    printf '[%s/apps]\nSize=%s\nContext=Applications\nType=Threshold\n\n' "$size" "${size%x*}"
  done
  printf '[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=512\nContext=Applications\nType=Scalable\n'
} >"$out.new/icons/hicolor/index.theme"
cat >"$out.new/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$out/fontcache</cachedir>
  <selectfont><rejectfont><glob>*MathTeXGyre*</glob></rejectfont></selectfont>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
CONF
rm -rf "$out"
mv "$out.new" "$out"
FONTCONFIG_FILE="$out/fonts.conf" fc-cache >/dev/null
