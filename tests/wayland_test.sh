#!/usr/bin/env bash
# The window on a Wayland desktop: a headless sway (wlroots' headless
# backend, windows floating as on a stacking desktop; sway runs only as an
# unprivileged user, so as nobody when the test runs as root). The window's
# tests run on Qt's wayland platform; then the program itself
# (VANTOREL_PROGRAM) is started under another file name and used as a person
# does, with keys from a keyboard (wtype) and the clipboard read by another
# program (wl-paste): it starts with nothing on stderr and the app_id
# vantorel, multiplies from the keyboard, stops a long power at Esc, and keeps
# the size it was given over restarts.
#   VANTOREL_PROGRAM=vantorel wayland_test.sh TEST...
# Exits 77 (a skip) where sway, wtype or wl-clipboard is missing.
set -euo pipefail
for tool in sway swaymsg wtype wl-copy wl-paste python3; do
  command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'kill "${app:-}" "${compositor:-}" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/sway" "$work/client"
printf '%s\n' 'output HEADLESS-1 resolution 1280x1024' 'for_window [title=".*"] floating enable' >"$work/sway.conf"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown nobody: "$work/sway"
  chmod a+rx "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
(cd "$work/sway" && exec env -i PATH="$PATH" HOME="$work/sway" XDG_RUNTIME_DIR="$work/sway" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  "${as_user[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1) & compositor=$!
for _ in $(seq 100); do
  [[ -S "$work/sway/wayland-1" ]] && compgen -G "$work/sway/sway-ipc.*" >/dev/null && break
  sleep 0.05
done
[[ -S "$work/sway/wayland-1" ]] || { echo "FAILED: sway did not start:" >&2; cat "$work/sway.log" >&2; exit 1; }
# The client's runtime folder is its own; the display is named by its path.
export XDG_RUNTIME_DIR="$work/client" WAYLAND_DISPLAY="$work/sway/wayland-1"
SWAYSOCK=$(compgen -G "$work/sway/sway-ipc.*")
export SWAYSOCK
unset DISPLAY QT_QPA_PLATFORM

# Under the leak checker: Qt's Wayland client keeps what it was given for the
# clipboard, and some of its Wayland objects, to the end (its own leaks).
if [[ "${LSAN_OPTIONS:-}" == *suppressions=* ]]; then
  given=${LSAN_OPTIONS#*suppressions=}
  { cat "${given%%:*}"; printf '%s\n' leak:libwayland-client leak:offerClipboardText; } >"$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
fi

# (The 1280 x 1024 screen is 640 x 512 at scale 2.)
source "$(dirname "${BASH_SOURCE[0]}")/window_tests.sh"
status=0
window_tests wayland "$work/config" "$@" || status=1
[[ -n "${VANTOREL_PROGRAM:-}" ]] || exit $status

fail() {
  echo "FAILED: $*" >&2
  status=1
}
# The program's windows (its main window first, then its boxes), one a line:
# the id, app_id and inner size of each, from sway's tree.
views_of() {
  swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
views = sorted((n for n in walk(json.load(sys.stdin)) if n.get("pid") == int(sys.argv[1])), key=lambda n: n["id"])
for v in views:
    print(v["id"], v.get("app_id"), "%dx%d" % (v["window_rect"]["width"], v["window_rect"]["height"]))
' "$1"
}
window_of() { views_of "$1" | head -n 1; }
# Waits until the program shows $1 windows: a box comes when the command's
# work is done, which on a loaded machine may be after the next keys were
# sent, and those keys would then go to the window under it.
await_windows() {
  local shown
  for _ in $(seq 300); do
    shown=$(views_of "$app" | wc -l)
    ((shown == $1)) && return 0
    sleep 0.1
  done
  fail "$2: $shown windows, not $1"
}
# Keys as a keyboard sends them: wtype's keyboard comes with it, so the
# window is given a moment to take it first, and to read the last key.
keys() { wtype -s 400 "$@" -s 300; }
clipboard() { timeout 60 wl-paste --no-newline; }
start() {
  XDG_CONFIG_HOME="$work/config" "$work/my-calculator" 2>"$work/stderr" & app=$!
  window=""
  for _ in $(seq 300); do  # a sanitized program on a loaded machine starts slowly
    window=$(window_of "$app")
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$window" ]] || { fail "no window: $(cat "$work/stderr")"; exit 1; }
  sleep 1
}
# Closes the program's window as the desktop does; the program ends within
# half a minute, or is killed and the test fails.
stop() {
  swaymsg "[con_id=${window%% *}]" kill >/dev/null
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null; then
    fail "the program is still there after its window was closed: $(views_of "$app" | tr '\n' ' ')"
    kill -9 "$app"
    wait "$app" || true
  else
    wait "$app" || fail "the program ended with status $?"
  fi
}

ln -s "$VANTOREL_PROGRAM" "$work/my-calculator"
rm -rf "$work/config"
start
[[ -s "$work/stderr" ]] && fail "stderr on start: $(cat "$work/stderr")"
[[ "$(cut -d' ' -f2 <<<"$window")" == vantorel ]] || fail "app_id started as my-calculator: $window"

# 123 x 456 from the keyboard: Field1, Field2, Tab to Multiply, Space; the
# result copied from the result field.
keys -M ctrl a -m ctrl 123 -k Tab -M ctrl a -m ctrl 456 -k Tab -k Tab -k Tab -k Tab -k space
sleep 1
keys -k Tab -k Tab -k Tab -M ctrl a -m ctrl -M ctrl c -m ctrl
[[ "$(clipboard)" == 56088 ]] || fail "123 x 456 from the keyboard: the result field copied reads $(clipboard | head -c 80)"

# A power of 99,990,000 digits stopped by Esc a second after it starts: the
# window answers at once, says so in a box, and shows the power reached so
# far. (Tab goes on
# from the result field to Field1.)
python3 -c 'print("9" * 10000, end="")' | wl-copy
keys -k Tab -M ctrl a -m ctrl -M ctrl v -m ctrl -k Tab -M ctrl a -m ctrl 9999
keys -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k space
sleep 1
keys -k Escape
await_windows 2 'no box after Esc'
keys -k Return  # "Operation canceled by the user"
await_windows 1 'the box stays after Return'
keys -k Tab -M ctrl a -m ctrl -M ctrl c -m ctrl
reached=$(clipboard | wc -c)
if ((reached <= 10000 || reached >= 99990000)); then
  fail "a power stopped by Esc shows $reached digits"
fi

# The size it is given is kept over restarts.
swaymsg "[con_id=${window%% *}]" resize set 600 450 >/dev/null
sleep 0.5
given=$(window_of "$app" | cut -d' ' -f3)
stop
for run in 1 2 3; do
  start
  [[ "$(cut -d' ' -f3 <<<"$window")" == "$given" ]] || fail "restart $run: $window, given $given"
  stop
done

# At scale 2 (640 x 512): the window, its title bar included, and the help
# window (F1) lie within the screen.
swaymsg output HEADLESS-1 scale 2 >/dev/null
start
keys -k F1
await_windows 2 'no help window after F1'
outside=$(swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
tree = json.load(sys.stdin)
screen = next(n["rect"] for n in walk(tree) if n.get("type") == "output" and n["name"] == "HEADLESS-1")
views = [n for n in walk(tree) if n.get("pid") == int(sys.argv[1])]
if len(views) < 2:
    print("the help window is not there")
for n in views:
    r = n["rect"]
    top = r["y"] - (n["deco_rect"]["height"] if n.get("deco_rect") else 0)
    if (top < screen["y"] or r["x"] < screen["x"] or r["y"] + r["height"] > screen["y"] + screen["height"]
            or r["x"] + r["width"] > screen["x"] + screen["width"]):
        print(n["name"], r, "title from", top)
' "$app")
[[ -z "$outside" ]] || fail "at scale 2, off the screen: $outside"
stop
exit $status
