#!/usr/bin/env bash
# The programs' command lines: --help and --version answer without a display
# and exit 0; an option neither the program nor Qt knows is named, with a
# pointer to --help, and status 2 (also beside --help or --version); without
# a display the window says in one line which display or platform failed and
# exits 1; vantorel-calc reads a field from a pipe, its own output too. The program in the build tree finds its help and icon from
# its own folder, as an installed one does, with no path of the machine that
# built it inside.
#   command_line_test.sh VANTOREL VANTOREL_CALC SOURCE_DIR BUILD_DIR
set -uo pipefail
vantorel="$1"
calc="$2"
source_dir="${3:-}"  # empty: no check of compiled-in paths (a sanitizer build)
build_dir="${4:-}"
fail=0
runtime_dir=$(mktemp -d)  # a private runtime folder, holding no Wayland display
trap 'rm -rf "$runtime_dir"' EXIT
check() {  # check DESCRIPTION EXPECTED_STATUS EXPECTED_OUTPUT_PATTERN COMMAND...
  local what="$1" status="$2" pattern="$3"
  shift 3
  local output
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" 2>&1)
  local got=$?
  if [[ $got -ne $status || ! "$output" =~ $pattern ]]; then
    echo "FAILED: $what: status $got (wanted $status), output: $output" >&2
    fail=1
  fi
}
check "vantorel --help" 0 '^Usage: vantorel \[--help\]' "$vantorel" --help
check "vantorel --version" 0 '^vantorel [0-9]+\.[0-9]+\.[0-9]+$' "$vantorel" --version
try_help=$'\nTry \'vantorel --help\' for more information.$'
check "vantorel --nonsense" 2 "^vantorel: unknown option '--nonsense'$try_help" "$vantorel" --nonsense
check "vantorel, a Qt option and an unknown one" 2 "^vantorel: unknown option '-x'$try_help" "$vantorel" -style Fusion -x
check "vantorel -style without its value" 2 "^vantorel: option '-style' needs a value$try_help" "$vantorel" -style
check "vantorel --help and an unknown option" 2 "^vantorel: unknown option '--bogus'$try_help" "$vantorel" --help --bogus
check "vantorel --version beside a Qt option" 0 '^vantorel [0-9]+\.[0-9]+\.[0-9]+$' "$vantorel" -style Fusion --version
check "vantorel a file name" 2 "^vantorel: unexpected argument 'numbers.txt'.*$try_help" "$vantorel" numbers.txt
check "vantorel without a display" 1 \
  '^vantorel: cannot connect to a display \(neither DISPLAY nor WAYLAND_DISPLAY is set\)$' "$vantorel"
check "vantorel with a display that is not there" 1 '^vantorel: cannot connect to the display :4242$' \
  DISPLAY=:4242 "$vantorel"
check "vantorel -display names the display it asks for" 1 '^vantorel: cannot connect to the display :4243$' \
  DISPLAY=:4242 "$vantorel" -display :4243
check "vantorel with a Wayland display that is not there" 1 \
  '^vantorel: cannot connect to the Wayland display wayland-4242' \
  XDG_RUNTIME_DIR="$runtime_dir" WAYLAND_DISPLAY=wayland-4242 "$vantorel"
check "vantorel -platform with a platform Qt lacks" 1 "^vantorel: Qt has no platform plugin 'nosuch'"$'\n' \
  "$vantorel" -platform nosuch
check "vantorel-calc --help" 0 '^usage: vantorel-calc add\|sub\|mul\|div\|pow' "$calc" --help
check "vantorel-calc --version" 0 '^vantorel-calc [0-9]+\.[0-9]+\.[0-9]+ \((avx512|avx2|generic) kernels\)$' "$calc" --version
check "vantorel-calc --version, kernels capped" 0 '^vantorel-calc [0-9.]+ \(generic kernels\)$' \
  env VANTOREL_KERNELS=generic "$calc" --version
check "vantorel-calc --nonsense" 2 '^usage: vantorel-calc' "$calc" --nonsense
check "vantorel-calc reads a line from a pipe" 0 '^42$' bash -c 'echo 41 | "$0" add - 1' "$calc"
check "vantorel-calc reads its own result" 0 '^7$' bash -c '"$0" mul 2 3 | "$0" add - 1' "$calc"
check "vantorel-calc: a zero passed on is an empty field" 1 '^message: Error: Insert values in Field1 and Field2$' bash -c '"$0" sub 1 1 | "$0" div 1 -' "$calc"
check "vantorel --paths in the build tree" 0 'help-file: .*/share/vantorel/ordelin.hlp \(found\)' "$vantorel" --paths
for dir in "$source_dir" "$build_dir"; do
  if [[ -n "$dir" ]] && grep -qaF "$dir" "$vantorel"; then
    echo "FAILED: $vantorel holds the path $dir" >&2
    fail=1
  fi
done
exit $fail
