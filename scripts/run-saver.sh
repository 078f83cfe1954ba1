#!/usr/bin/env bash
# Builds and runs the screensaver. On a desktop it starts `lumora /s`. With no
# display it runs the saver for a few seconds on a private X server, saves a
# screenshot and prints its path.
#
# Settings: LUMORA_SAVER runs that executable instead of building build/lumora;
# LUMORA_HEADLESS=1 uses the private X server even on a desktop;
# LUMORA_RUN_SECONDS (4) and LUMORA_SCREENSHOT (build/lumora-screenshot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${LUMORA_SAVER:-}" ]; then
  saver=$LUMORA_SAVER
else
  scripts/build.sh >/dev/null
  saver=$PWD/build/lumora
fi

if [ "${LUMORA_HEADLESS:-0}" != 1 ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$saver" /s
fi

shot=${LUMORA_SCREENSHOT:-$PWD/build/lumora-screenshot.png}
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
tests/support/with-xvfb.sh -s 1280x1024 bash -c '
  set -euo pipefail
  saver=$1 shot=$2 seconds=$3
  "$saver" /s &
  pid=$!
  # The window shows once the scene has started; a saver that ends before
  # that has failed.
  for _ in $(seq 300); do
    xdotool search --onlyvisible --class ROZU >/dev/null 2>&1 && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    code=0
    wait "$pid" || code=$?
    echo "run-saver: lumora ended before its window showed (exit code $code)" >&2
    exit 1
  fi
  sleep "$seconds"
  import -window root "$shot"
  if xdotool search --onlyvisible --classname lumora-message-box >/dev/null 2>&1; then
    echo "run-saver: the saver shows a message box (see the screenshot)" >&2
    xdotool key Return
  fi
  xdotool key Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
  if [ "$code" -ne 0 ]; then
    echo "run-saver: lumora ended with exit code $code" >&2
    exit 1
  fi
' run-saver "$saver" "$shot" "${LUMORA_RUN_SECONDS:-4}"
echo "$shot"
