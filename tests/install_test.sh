#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# both programs, the help file and icon found from the installed program, the
# icon at every size of the theme and scalable, a valid menu entry with
# keywords, AppStream metadata that validates, manual pages, the licence and
# changelog; then builds the Debian package and its -dbgsym package and
# checks what a distribution's build gives every program: lintian reports no
# tag but classification ones, the programs are hardened and stripped, their
# debug symbols are found by build id, and the C library dependency is as
# high as the programs need.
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
dbgsym=$(ls "$build"/vantorel-dbgsym_*_amd64.*deb)
# Nothing but classification tags (C:), even at the pedantic and
# informational levels; the two packages together, as lintian checks a build,
# so that the debug package's documentation link to the main package counts.
report=$(lintian -I -E --pedantic --tag-display-limit 0 "$package" "$dbgsym" 2>/dev/null || true)
echo "$report"
if grep -q '^[EWIPXO]:' <<<"$report"; then
  echo "lintian reports tags on $package or $dbgsym" >&2
  exit 1
fi

dir=$(mktemp -d)
trap 'rm -rf "$prefix" "$dir"' EXIT
dpkg-deb -x "$package" "$dir"
dpkg-deb -x "$dbgsym" "$dir"
needed=2.2.5  # the highest C library version either program needs
for program in vantorel vantorel-calc; do
  binary="$dir/usr/bin/$program"
  # Stripped, its build id naming its debug symbols in the -dbgsym package.
  description=$(file -b "$binary")
  [[ "$description" == *"stripped"* && "$description" != *"not stripped"* ]] ||
    { echo "$program: $description" >&2; exit 1; }
  # (readelf's output is held first: grep -q ending a pipe early would fail it
  # under pipefail.)
  id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')
  debug="$dir/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  sections=$([[ -n "$id" && -f "$debug" ]] && readelf -S "$debug")
  grep -q '\.debug_info' <<<"$sections" ||
    { echo "$program: no debug symbols for build id '$id' in $dbgsym" >&2; exit 1; }
  # Hardened: a stack protector, read-only relocations bound at start, a
  # position-independent executable, no compiler version strings.
  symbols=$(readelf -W --dyn-syms "$binary")
  grep -q ' __stack_chk_fail@' <<<"$symbols" || { echo "$program has no stack protector" >&2; exit 1; }
  headers=$(readelf -W -h -l -d -S "$binary")
  grep -q 'BIND_NOW' <<<"$headers" && grep -q 'GNU_RELRO' <<<"$headers" &&
    grep -q 'DYN (Position-Independent Executable' <<<"$headers" ||
    { echo "$program is not linked with relro, now and as PIE" >&2; exit 1; }
  ! grep -q ' \.comment ' <<<"$headers" || { echo "$program has a .comment section" >&2; exit 1; }
  # The C library versions it needs; packed relative relocations need 2.36.
  needs=$(readelf -V "$binary")
  versions=$(sed -n 's/.*Name: GLIBC_\([0-9.]*\) .*/\1/p' <<<"$needs")
  grep -q 'Name: GLIBC_ABI_DT_RELR' <<<"$needs" && versions+=$'\n2.36'
  needed=$(printf '%s\n' "$needed" $versions | sort -V | tail -1)
done
depends=$(dpkg-deb -f "$package" Depends)
declared=$(grep -o 'libc6 (>= [0-9.]*)' <<<"$depends" | grep -o '[0-9.]*' | sort -V | tail -1)
dpkg --compare-versions "${declared:-0}" ge "$needed" ||
  { echo "the package depends on libc6 $declared; its programs need $needed: $depends" >&2; exit 1; }
recommends=$(dpkg-deb -f "$package" Recommends)
[[ "$recommends" == *qt6-wayland* ]] || { echo "the package does not recommend qt6-wayland: $recommends" >&2; exit 1; }
echo "package is clean"
