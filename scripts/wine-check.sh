#!/usr/bin/env bash
# Runs the Windows screensaver under Wine on a private X server and checks the
# paths that need no bump-mapping driver: "/c" shows the configure box and
# exits 0 once it is dismissed, an unknown switch exits 0 at once, and "/s"
# on Wine's OpenGL (Mesa, without GL_ATI_envmap_bumpmap) shows the "Error"
# box and exits 0 once it is dismissed.
# Installs 32-bit Wine and Mesa first (about 1.5 GB); not part of `make test`.
# Usage: wine-check.sh [--install-only]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The three runs, on the X server that the outer call started. Every step has
# a time limit, so a box that never appears fails instead of hanging.
run_checks() {
  local saver=$1 failures=0 status="" start windows

  report() {
    if [ "$1" = 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=1; fi
  }

  # Waits up to $2 seconds for a visible window of the saver titled exactly
  # $1 and prints its id.
  wait_for_window() {
    local id
    for _ in $(seq $(($2 * 10))); do
      for id in $(xdotool search --onlyvisible --classname '^lumora\.scr$' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
          echo "$id"
          return 0
        fi
      done
      sleep 0.1
    done
    return 1
  }

  # Waits up to $2 seconds for process $1 to end; sets `status` to its exit
  # code, or to "timeout" after ending it.
  wait_for_exit() {
    for _ in $(seq $(($2 * 10))); do
      if ! kill -0 "$1" 2>/dev/null; then
        status=0
        wait "$1" || status=$?
        return
      fi
      sleep 0.1
    done
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    status=timeout
  }

  # Starts the saver with a switch, dismisses the box of the given caption
  # with Return and expects exit code 0. With a fourth argument, a window of
  # that title must cover the screen while the box is up.
  box_then_exit() {
    local switch=$1 caption=$2 label=$3 behind=${4:-} id id_behind pid screen size
    wine "$saver" "$switch" </dev/null &
    pid=$!
    if ! id=$(wait_for_window "$caption" 60); then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      report 1 "$label: no box titled '$caption' appeared"
      return
    fi
    sleep 0.5
    if [ -n "$behind" ]; then
      screen=$(xdotool getdisplaygeometry | tr ' ' x)
      size=none
      if id_behind=$(wait_for_window "$behind" 1); then
        size=$(xdotool getwindowgeometry "$id_behind" | sed -n -E 's/.*Geometry: ([0-9]+x[0-9]+).*/\1/p')
      fi
      [ "$size" = "$screen" ]
      report $? "$label: window titled '$behind' behind the box is $size, the screen $screen"
    fi
    xdotool windowfocus --sync "$id" key Return 2>/dev/null || xdotool key Return
    wait_for_exit "$pid" 30
    [ "$status" = 0 ]
    report $? "$label: box titled '$caption' shown, exit $status once dismissed"
  }

  # The configure box has an empty caption, so its window has an empty title.
  box_then_exit /c "" '"/c"'

  start=$(date +%s)
  wine "$saver" /p 1234 </dev/null &
  wait_for_exit $! 30
  windows=$(xdotool search --onlyvisible --classname '^lumora\.scr$' 2>/dev/null | wc -l)
  [ "$status" = 0 ] && [ "$windows" = 0 ]
  report $? "\"/p 1234\": exit $status after $(($(date +%s) - start)) s, $windows windows shown"

  box_then_exit /s Error '"/s" without GL_ATI_envmap_bumpmap' Lumora

  wineserver -k 2>/dev/null || true
  return "$failures"
}

if [ "${1:-}" = --under-x ]; then
  set +e
  run_checks "$2"
  exit $?
fi

# Wine's 32-bit half needs 32-bit OpenGL too: the dispatch library, its GLX
# vendor library and Mesa's drivers.
packages=(wine wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "wine-check: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ "${1:-}" = --install-only ] && exit 0

scripts/build-windows.sh
saver=$root/build-windows/lumora.scr

# A private Wine prefix, made once. Without a window manager a managed
# window waits about two seconds for one at every start, so Wine manages
# none of its windows here.
export WINEPREFIX=$root/build-windows/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/unmanaged" ]; then
  rm -rf "$WINEPREFIX"
  tests/support/with-xvfb.sh bash -c '
    wineboot --init >/dev/null 2>&1 &&
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 &&
    wineserver -w'
  touch "$WINEPREFIX/unmanaged"
fi

tests/support/with-xvfb.sh "$root/scripts/wine-check.sh" --under-x "$saver"
