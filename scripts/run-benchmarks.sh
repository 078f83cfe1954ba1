#!/usr/bin/env bash
# Runs every benchmark of the native tree. Those that need a GL context get a
# private X server.
set -euo pipefail
cd "$(dirname "$0")/.."
for bench in $(find build/bench -maxdepth 3 -type f -name '*_bench' -perm -u+x | sort); do
  echo "== $bench"
  tests/support/with-xvfb.sh "$bench" "$@"
done
