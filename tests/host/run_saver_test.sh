#!/usr/bin/env bash
# scripts/run-saver.sh without a desktop: it runs the given saver on a private
# X server, prints the path of a screenshot of the whole screen and succeeds.
# Usage: run_saver_test.sh path/to/lumora work-folder
set -euo pipefail
saver=$1
work=$2
mkdir -p "$work"
shot=$work/run-saver-test.png
printed=$(LUMORA_SAVER=$saver LUMORA_HEADLESS=1 LUMORA_RUN_SECONDS=1 LUMORA_SCREENSHOT=$shot \
  "$(dirname "$0")/../../scripts/run-saver.sh")
[ "$printed" = "$shot" ] || { echo "printed '$printed', expected '$shot'" >&2; exit 1; }
size=$(identify -format '%wx%h' "$shot")
[ "$size" = 1280x1024 ] || { echo "screenshot is $size, expected 1280x1024" >&2; exit 1; }
# The saver's window covers the screen and clears it black around the coin.
for corner in 0,0 1279,0 0,1023 1279,1023; do
  colour=$(convert "$shot" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" \
    -crop "1x1+${corner%,*}+${corner#*,}" info:)
  [ "$colour" = 0,0,0 ] || { echo "pixel $corner is $colour, expected black" >&2; exit 1; }
done
