#!/usr/bin/env bash
# Runs a command under a private X server of its own: Xvfb picks a free display
# number itself (-displayfd), so parallel runs never collide.
# The server stays as it is when its last client leaves (-noreset), unless -r
# asks for the X server's default: it resets then, closing the connections
# that are still in their handshake.
# Usage: with-xvfb.sh [-s WIDTHxHEIGHT] [-r] command args...
set -euo pipefail
size=1280x1024
reset=(-noreset)
if [ "${1:-}" = "-s" ]; then size=$2; shift 2; fi
if [ "${1:-}" = "-r" ]; then reset=(); shift; fi

fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null || true' EXIT
mkfifo "$fifo_dir/fd"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${reset[@]}" +extension GLX \
  3>"$fifo_dir/fd" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 20 display <"$fifo_dir/fd"; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
