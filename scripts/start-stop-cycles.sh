#!/usr/bin/env bash
# Starts and ends `lumora /s` N times on a private X server, ending the runs in
# turn by a key press, a click and the eighth pointer move. Reports every run
# that did not show its window with a drawn frame, or did not end with exit
# code 0, with what the saver wrote to standard error; fails if there was one.
# The server resets whenever its last client leaves, as X servers do unless
# told otherwise, so that a start may meet the reset that follows the exit of
# the run before it, or of a short-lived client such as xdotool.
#
# Usage: scripts/start-stop-cycles.sh N
# LUMORA_SAVER runs that executable instead of building build/lumora.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:?usage: start-stop-cycles.sh N}
if [ -n "${LUMORA_SAVER:-}" ]; then
  saver=$LUMORA_SAVER
else
  scripts/build.sh >/dev/null
  saver=$PWD/build/lumora
fi

tests/support/with-xvfb.sh -s 1280x1024 -r bash -c '
  set -euo pipefail
  . "$1"
  saver=$2 count=$3
  work=$(mktemp -d)
  trap "rm -rf \"\$work\"" EXIT

  shown_or_ended() {
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the saver has ended"
      return 0
    fi
    xdotool search --onlyvisible --class ROZU 2>/dev/null || {
      echo "no shown window of class ROZU"
      return 1
    }
  }
  # The first frame clears the white window background to black.
  frame_drawn_or_ended() {
    kill -0 "$pid" 2>/dev/null || return 0
    local pixel
    pixel=$(import -window root -crop 1x1+1+1 +repage -depth 8 rgb:- | od -An -tx1 | tr -d " \n")
    echo "pixel (1, 1) is #$pixel"
    [ "$pixel" = 000000 ]
  }
  ended() {
    ! kill -0 "$pid" 2>/dev/null || {
      echo "the saver is still running"
      return 1
    }
  }

  lost=0
  for run in $(seq "$count"); do
    ways=(key click move)
    way=${ways[$(((run - 1) % 3))]}
    problem=""
    "$saver" /s 2>"$work/stderr" &
    pid=$!
    if ! wait_until "$wait_until_seconds" "the window of run $run" shown_or_ended ||
      ! kill -0 "$pid" 2>/dev/null; then
      problem="did not show its window"
    elif ! wait_until "$wait_until_seconds" "the first frame of run $run" frame_drawn_or_ended ||
      ! kill -0 "$pid" 2>/dev/null; then
      problem="showed its window but drew no frame"
    else
      case $way in
        key) xdotool key a ;;
        click) xdotool click 1 ;;
        move) for move in 1 2 3 4 5 6 7 8; do xdotool mousemove $((100 + 10 * move)) 100; done ;;
      esac
    fi
    if ! wait_until "$wait_until_seconds" "run $run to end" ended; then
      kill -KILL "$pid" 2>/dev/null || true
      problem="${problem:-did not end}"
    fi
    code=0
    wait "$pid" || code=$?
    if [ -z "$problem" ] && [ "$code" -ne 0 ]; then problem="ended with exit code $code"; fi
    if [ -n "$problem" ]; then
      lost=$((lost + 1))
      echo "run $run (by $way): $problem (exit code $code)"
      sed "s/^/  stderr: /" "$work/stderr"
    fi
    if [ $((run % 100)) -eq 0 ]; then echo "$run runs so far, $lost lost" >&2; fi
  done
  echo "$count runs, $lost lost"
  [ "$lost" -eq 0 ]
' start-stop-cycles "$PWD/tests/support/wait-until.sh" "$saver" "$count"
