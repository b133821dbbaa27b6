#!/usr/bin/env bash
# The window on a desktop that draws frames: on a private X server with a
# window manager (openbox), the window's tests run on the xcb platform, so
# that placement (stored and restored as the outer rectangle, frame
# included), the frame's arrival after the window is shown, focus and the
# window's life are checked as a user's desktop has them; the help, About and
# a message box again on a screen scaled by 2. Then the program itself (VANTOREL_PROGRAM),
# started five times under a window manager held back 3 s at each start, as
# on a loaded machine: the frame that comes late does not make the window
# grow, and the window's class is the program's whatever its file is called.
#   VANTOREL_PROGRAM=vantorel window_manager_test.sh TEST...
set -euo pipefail
if [[ "${1:-}" != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
shift
config=$(mktemp -d)
trap 'kill -CONT "${wm:-}" 2>/dev/null; kill "${app:-}" "${wm:-}" 2>/dev/null; rm -rf "$config"' EXIT
# A configuration of its own, so that no user's openbox settings count.
XDG_CONFIG_HOME="$config" openbox --sm-disable & wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "FAILED: openbox did not start" >&2; exit 1; }
# (The 1280 x 1024 screen is 640 x 512 at scale 2.)
source "$(dirname "${BASH_SOURCE[0]}")/window_tests.sh"
status=0
window_tests xcb "$config" "$@" || status=1

[[ -n "${VANTOREL_PROGRAM:-}" ]] || exit $status
# Under another file name, as a copy or a link would have it.
ln -s "$VANTOREL_PROGRAM" "$config/my-calculator"
rm -rf "$config/Vantorel"
sizes=()
for run in 1 2 3 4 5; do
  XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=xcb "$config/my-calculator" 2>"$config/stderr" & app=$!
  kill -STOP "$wm"
  window=""
  for _ in $(seq 300); do  # a sanitized program on a loaded machine starts slowly
    window=$(xdotool search --pid "$app" --name '^Vantorel$' 2>/dev/null | head -1) && [[ -n "$window" ]] && break
    sleep 0.1
  done
  sleep 3
  kill -CONT "$wm"
  if [[ -z "$window" ]]; then
    echo "FAILED: run $run: no window" >&2
    cat "$config/stderr" >&2
    status=1
    break
  fi
  for _ in $(seq 50); do
    xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [1-9]' && break
    sleep 0.1
  done
  sleep 1  # the frame taken, the window placed over it
  sizes+=("$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')")
  [[ $run -eq 1 ]] && class=$(xprop -id "$window" WM_CLASS)
  wmctrl -i -c "$window"
  wait "$app" || true
done
if [[ $(printf '%s\n' "${sizes[@]}" | sort -u | wc -l) -ne 1 ]]; then
  echo "FAILED: a window manager late at each start: inner sizes ${sizes[*]}" >&2
  status=1
fi
if [[ "${class:-}" != *'"vantorel", "Vantorel"'* ]]; then
  echo "FAILED: the window's class started as my-calculator: ${class:-none}" >&2
  status=1
fi
exit $status
