#!/usr/bin/env bash
# The programs' command lines: --help and --version answer without a display
# and exit 0; an option neither the program nor Qt knows gives the usage line
# and status 2.
set -uo pipefail
vantorel="$1"
calc="$2"
fail=0
check() {  # check DESCRIPTION EXPECTED_STATUS EXPECTED_OUTPUT_PATTERN COMMAND...
  local what="$1" status="$2" pattern="$3"
  shift 3
  local output
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>&1)
  local got=$?
  if [[ $got -ne $status || ! "$output" =~ $pattern ]]; then
    echo "FAILED: $what: status $got (wanted $status), output: $output" >&2
    fail=1
  fi
}
check "vantorel --help" 0 '^Usage: vantorel \[--help\]' "$vantorel" --help
check "vantorel --version" 0 '^vantorel [0-9]+\.[0-9]+\.[0-9]+$' "$vantorel" --version
check "vantorel --nonsense" 2 '^Usage: vantorel' "$vantorel" --nonsense
check "vantorel -style without its value" 2 '^Usage: vantorel' "$vantorel" -style
check "vantorel a file name" 2 '^Usage: vantorel' "$vantorel" numbers.txt
check "vantorel-calc --help" 0 '^usage: vantorel-calc add\|sub\|mul\|div\|pow' "$calc" --help
check "vantorel-calc --version" 0 '^vantorel-calc [0-9]+\.[0-9]+\.[0-9]+$' "$calc" --version
check "vantorel-calc --nonsense" 2 '^usage: vantorel-calc' "$calc" --nonsense
# Qt's own options still reach Qt.
check "vantorel -platform offscreen --paths" 2 '^Usage: vantorel' "$vantorel" -platform offscreen --paths
exit $fail
