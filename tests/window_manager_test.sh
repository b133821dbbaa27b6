#!/usr/bin/env bash
# The window on a desktop that draws frames: on a private X server with a
# window manager (openbox), the window's tests run on the xcb platform, so
# that placement (stored and restored as the outer rectangle, frame
# included), the frame's arrival after the window is shown, focus and the
# window's life are checked as a user's desktop has them.
#   window_manager_test.sh TEST...
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
shift
config=$(mktemp -d)
trap 'kill "${wm:-}" 2>/dev/null; rm -rf "$config"' EXIT
# A configuration of its own, so that no user's openbox settings count.
XDG_CONFIG_HOME="$config" openbox --sm-disable & wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "FAILED: openbox did not start" >&2; exit 1; }
status=0
for test in "$@"; do
  XDG_CONFIG_HOME="$config" VANTOREL_TEST_PLATFORM=xcb "$test" --gtest_brief=1 || status=1
done
exit $status
