#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs:
# the installed program finds its help file and icon, and the menu entry is valid.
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
desktop-file-validate "$prefix/share/applications/vantorel.desktop"
grep -qx 'Name=Vantorel' "$prefix/share/applications/vantorel.desktop"
grep -qx 'Comment=Calculates very large numbers exactly.' "$prefix/share/applications/vantorel.desktop"
grep -qx 'Categories=Utility;Calculator;' "$prefix/share/applications/vantorel.desktop"
# vantorel-calc is a development tool: it is not installed.
test ! -e "$prefix/bin/vantorel-calc"
echo "installed tree is complete"
