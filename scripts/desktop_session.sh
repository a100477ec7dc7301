#!/usr/bin/env bash
# Runs a command in a desktop session of its own: an Xvfb screen of
# 1600x1000 (or the size --screen gives, such as a laptop's 1366x768) with
# the openbox window manager, Japanese locale, Qt on X11.
#   bash scripts/desktop_session.sh [--screen=WIDTHxHEIGHT] COMMAND [ARGUMENTS...]
# Ends with the command's status, or 77 (skipped) when Xvfb or openbox is
# not installed.
set -u
screen=1600x1000
case "${1:-}" in
  --screen=*)
    screen=${1#--screen=}
    shift
    ;;
esac
if ! [[ "$screen" =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "desktop session: --screen=$screen is not a size such as 1366x768"; exit 2
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop session: $tool is not installed (scripts/packages.txt lists it); skipped"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
finish() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "desktop session: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "desktop session: the window manager did not start"; cat "$work/wm.log"; exit 1
fi

export QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8
unset QT_QPA_OFFSCREEN_NO_GLX
"$@"
