#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# both programs, the help file and icon found from the installed program, the
# icon at every size of the theme and scalable, a valid menu entry with
# keywords, AppStream metadata that validates, manual pages, the licence and
# changelog; then builds the Debian package and runs lintian on it, which must
# report neither an error nor a warning.
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/vantorel" --paths
case "$("$prefix/bin/vantorel" --paths)" in
  *"$prefix/share/vantorel/ordelin.hlp (found)"*"$prefix/share/icons/hicolor/32x32/apps/vantorel.png (found)"*) ;;
  *) echo "the installed program does not find its files under $prefix" >&2; exit 1 ;;
esac
test -x "$prefix/bin/vantorel-calc"
[[ "$("$prefix/bin/vantorel-calc" pow 2 10)" == 1024 ]]

for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vantorel.png"
  [[ "$(file -b "$icon")" == "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" ]] ||
    { echo "icon $icon: $(file -b "$icon")" >&2; exit 1; }
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/vantorel.svg"

desktop="$prefix/share/applications/vantorel.desktop"
desktop-file-validate "$desktop"
grep -qx 'Name=Vantorel' "$desktop"
grep -qx 'Comment=Calculates very large numbers exactly.' "$desktop"
grep -qx 'Categories=Utility;Calculator;' "$desktop"
grep -q '^Keywords=.*calculator' "$desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.vantorel.Vantorel.metainfo.xml"

for page in vantorel vantorel-calc; do
  man -l "$prefix/share/man/man1/$page.1.gz" >/dev/null 2>&1 || { echo "manual page $page is not readable" >&2; exit 1; }
done
grep -q '^License: Expat' "$prefix/share/doc/vantorel/copyright"
zcat "$prefix/share/doc/vantorel/changelog.gz" | head -1 | grep -q '^vantorel (1.0.0)'
echo "installed tree is complete"

(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/vantorel_*_amd64.deb)
# Errors and warnings fail; informational tags (hardening of the C library's
# functions) are shown but do not.
report=$(lintian --tag-display-limit 0 "$package" 2>/dev/null || true)
echo "$report"
if grep -q '^[EW]:' <<<"$report"; then
  echo "lintian reports errors or warnings on $package" >&2
  exit 1
fi
# Stripped, with the build id kept for matching debug symbols.
dir=$(mktemp -d)
dpkg-deb -x "$package" "$dir"
for program in vantorel vantorel-calc; do
  description=$(file -b "$dir/usr/bin/$program")
  [[ "$description" == *"stripped"* && "$description" != *"not stripped"* && "$description" == *BuildID* ]] ||
    { echo "$program: $description" >&2; rm -rf "$dir"; exit 1; }
done
rm -rf "$dir"
echo "package is clean"
