#!/usr/bin/env bash
# Builds and runs the screensaver. On a desktop (Wayland or X11) it starts
# `lumora /s`, which chooses the backend as it always does. With no display it
# runs the saver for a few seconds on a private X server, saves a
# screenshot and prints its path.
#
# Settings: LUMORA_SAVER runs that executable instead of building build/lumora;
# LUMORA_HEADLESS=1 uses the private X server even on a desktop;
# LUMORA_RUN_SECONDS (4) and LUMORA_SCREENSHOT (build/lumora-screenshot.png);
# LUMORA_MONITORS=2 makes the private screen 2560x1024, presented by RandR as
# two monitors side by side, LEFT (primary) and RIGHT; LUMORA_WAYLAND=1 runs it
# on a private headless Wayland compositor with two outputs instead, the
# picture holding both.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${LUMORA_SAVER:-}" ]; then
  saver=$LUMORA_SAVER
else
  scripts/build.sh >/dev/null
  saver=$PWD/build/lumora
fi

on_wayland() {
  [ -n "${WAYLAND_DISPLAY:-}" ] || return 1
  case $WAYLAND_DISPLAY in
    /*) [ -S "$WAYLAND_DISPLAY" ] ;;
    *) [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] ;;
  esac
}
if [ "${LUMORA_HEADLESS:-0}" != 1 ]; then
  if on_wayland || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
    exec "$saver" /s
  fi
fi

shot=${LUMORA_SCREENSHOT:-$PWD/build/lumora-screenshot.png}
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
if [ "${LUMORA_WAYLAND:-0}" = 1 ]; then
  exec /usr/bin/python3 scripts/lib/run-saver-wayland.py "$saver" "$shot" "${LUMORA_RUN_SECONDS:-4}"
fi
size=1280x1024
[ "${LUMORA_MONITORS:-1}" = 2 ] && size=2560x1024
tests/support/with-xvfb.sh -s "$size" bash -c '
  set -euo pipefail
  . "$1"
  saver=$2 shot=$3 seconds=$4 monitors=$5
  if [ "$monitors" = 2 ]; then
    xrandr --setmonitor LEFT 1280/339x1024/271+0+0 screen >/dev/null
    xrandr --setmonitor RIGHT 1280/339x1024/271+1280+0 none >/dev/null
  fi
  # The private X server, even where a Wayland desktop is reachable too.
  "$saver" --x11 /s &
  pid=$!
  ended() {
    ! kill -0 "$pid" 2>/dev/null || {
      echo "lumora is still running"
      return 1
    }
  }
  box_shown() {
    xdotool search --onlyvisible --classname lumora-message-box >/dev/null 2>&1
  }
  shown_or_ended() {
    kill -0 "$pid" 2>/dev/null || return 0
    xdotool search --onlyvisible --class ROZU 2>/dev/null || {
      echo "no shown window of class ROZU"
      return 1
    }
  }
  # The first frame clears the white window background to black; an error
  # box shows instead of frames.
  drawn_box_or_ended() {
    kill -0 "$pid" 2>/dev/null || return 0
    box_shown && return 0
    local pixel
    pixel=$(import -window root -crop 1x1+1+1 +repage -depth 8 rgb:- | od -An -tx1 | tr -d " \n")
    echo "pixel (1, 1) is #$pixel"
    [ "$pixel" = 000000 ]
  }
  # A saver that ends before it shows anything has failed.
  if ! wait_until "$wait_until_seconds" "the saver window" shown_or_ended ||
    ! wait_until "$wait_until_seconds" "the first frame" drawn_box_or_ended ||
    ! kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    code=0
    wait "$pid" || code=$?
    echo "run-saver: lumora showed no frame (exit code $code)" >&2
    exit 1
  fi
  sleep "$seconds"
  import -window root "$shot"
  if box_shown; then
    echo "run-saver: the saver shows a message box (see the screenshot)" >&2
    xdotool key Return
  fi
  xdotool key Escape
  wait_until "$wait_until_seconds" "lumora to end" ended || kill "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
  if [ "$code" -ne 0 ]; then
    echo "run-saver: lumora ended with exit code $code" >&2
    exit 1
  fi
' run-saver "$PWD/tests/support/wait-until.sh" "$saver" "$shot" "${LUMORA_RUN_SECONDS:-4}" \
  "${LUMORA_MONITORS:-1}"
echo "$shot"
