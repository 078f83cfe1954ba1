#!/usr/bin/env bash
# Runs every benchmark of the native tree. Those that need a GL context get a
# private X server.
# Usage: run-benchmarks.sh [NAME_bench] [ARGUMENTS...]   (a name runs that one alone)
set -euo pipefail
cd "$(dirname "$0")/.."

# The pacing benchmark measures the saver beside GL hacks of xscreensaver.
if ! dpkg-query -W -f='${Status}' xscreensaver-gl 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: xscreensaver-gl" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends xscreensaver-gl >/dev/null
fi

# In-process frame benchmarks time what a frame costs, so the layer does not
# hold them to the display's rate; the pacing benchmark sets its own.
export vblank_mode=0
only='*_bench'
case "${1:-}" in
  *_bench) only=$1; shift ;;
esac
for bench in $(find build/bench -maxdepth 2 -type f -name "$only" -perm -u+x | sort); do
  echo "== $bench"
  tests/support/with-xvfb.sh "$bench" "$@"
done
