#!/usr/bin/env bash
# Builds and runs the screensaver. On a desktop it starts `lumora /s`. With no
# display it runs the saver for a few seconds on a private X server, saves a
# screenshot and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
saver=$PWD/build/lumora

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$saver" /s
fi

shot=${LUMORA_SCREENSHOT:-$PWD/build/lumora-screenshot.png}
tests/support/with-xvfb.sh -s 1280x1024 bash -c '
  set -euo pipefail
  "$1" /s & pid=$!
  sleep "${LUMORA_RUN_SECONDS:-4}"
  import -window root "$2"
  xdotool key --clearmodifiers Escape || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' run-saver "$saver" "$shot"
echo "$shot"
