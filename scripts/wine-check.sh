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

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
if ! installed wine32:i386 || ! installed libgl1-mesa-dri:i386 || ! installed wine; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "wine-check: installing 32-bit Wine and Mesa" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo dpkg --add-architecture i386
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends wine wine32:i386 libgl1-mesa-dri:i386 >/dev/null
fi
[ "${1:-}" = --install-only ] && exit 0

scripts/build-windows.sh >/dev/null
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
    wineboot --init >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w'
  touch "$WINEPREFIX/unmanaged"
fi

# The three runs, each on its own X server.
tests/support/with-xvfb.sh bash -s "$saver" <<'RUNS'
set -uo pipefail
saver=$1
failures=0

report() {
  if [ "$1" = 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=1; fi
}

# Waits up to $2 seconds for a visible top-level window named exactly $1 and
# prints its id.
wait_for_window() {
  local id
  for _ in $(seq $(($2 * 10))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to $2 seconds for process $1 to end and prints its exit status.
wait_for_exit() {
  for _ in $(seq $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      echo $?
      return 0
    fi
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  echo timeout
  return 1
}

# Starts the saver with a switch, dismisses the box of the given caption with
# Return and expects exit code 0.
box_then_exit() {
  local switch=$1 caption=$2 label=$3 id status
  wine "$saver" "$switch" &
  local pid=$!
  if ! id=$(wait_for_window "$caption" 60); then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    report 1 "$label: no box captioned '$caption' appeared"
    return
  fi
  sleep 0.5
  xdotool windowfocus --sync "$id" key Return 2>/dev/null || xdotool key Return
  status=$(wait_for_exit "$pid" 30)
  report "$([ "$status" = 0 ] && echo 0 || echo 1)" "$label: box '$caption' shown, exit $status after it was dismissed"
}

# The configure box has an empty caption; its window carries the empty name.
box_then_exit /c "" '"/c"'

start=$(date +%s)
wine "$saver" /p 1234 &
pid=$!
status=$(wait_for_exit "$pid" 30)
report "$([ "$status" = 0 ] && echo 0 || echo 1)" \
  "unknown switch \"/p 1234\": exit $status after $(($(date +%s) - start)) s"

box_then_exit /s Error '"/s" without GL_ATI_envmap_bumpmap'

wineserver -k 2>/dev/null
exit "$failures"
RUNS
