#!/usr/bin/env bash
# The window through AT-SPI, as a screen reader meets it: on a private session
# bus with the accessibility registry and a private X server, the calculator
# runs with Qt's AT-SPI bridge on; atspi_check.py walks its tree, and the
# accessibility tests run again with the bridge active (so that the events
# they check are delivered).
#   atspi_test.sh VANTOREL ACCESSIBILITY_TEST
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
shift
vantorel="$1"
tests="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=0
config=$(mktemp -d)
trap 'kill "${app:-}" "${bus:-}" 2>/dev/null; rm -rf "$config"' EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
# The window is waited for before the tree is walked. A program that ends
# first has its message shown; one refused by the display (seen on a loaded
# machine, with the display up for other clients) gets two more tries.
start() { XDG_CONFIG_HOME="$config" "$vantorel" 2>"$config/stderr" & app=$!; }
shown() {
  for _ in $(seq 150); do
    xdotool search --name '^Vantorel' >/dev/null 2>&1 && return 0
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$app" 2>/dev/null; then
    echo "vantorel's window did not appear within 30 s" >&2
  else
    echo "vantorel ended before its window was shown:" >&2
  fi
  cat "$config/stderr" >&2
  return 1
}
# The X server is waited for too: on a loaded machine xvfb-run has handed
# over a display that refused its first clients for a while.
for _ in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.2
done
for try in 1 2 3; do
  start
  shown && break
  grep -q 'cannot connect to the display' "$config/stderr" && ((try < 3)) || exit 1
  sleep 1
done
/usr/bin/python3 "$here/atspi_check.py"
VANTOREL_TEST_PLATFORM=xcb "$tests" --gtest_brief=1
