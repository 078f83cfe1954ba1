#!/usr/bin/env bash
# Builds the Windows screensaver with the project's own script and checks
# what it produced: lumora.scr is a 32-bit GUI program importing only system
# DLLs, carrying its manifest (per-monitor DPI awareness, the supported
# Windows versions, Common Controls 6), and the seven coin images lie in
# Velantrix/ beside it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

saver=$("$root/scripts/build-windows.sh" | tee /dev/stderr | tail -n 1)
[ "$saver" = "$root/build-windows/lumora.scr" ] || {
  echo "build-windows.sh reported '$saver'"
  exit 1
}

faults=0
"$here/check_pe.sh" "$saver" || faults=1
python3 "$here/check_manifest.py" "$saver" || faults=1

for name in coinFront coinFrontDUDV coinBack coinBackDUDV coinSide coinSideDUDV spheremap; do
  image=$(dirname "$saver")/Velantrix/$name.png
  if [ ! -f "$image" ]; then
    echo "$image: missing"
    faults=1
  elif [ "$(head -c 8 "$image" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "$image: not a PNG file"
    faults=1
  fi
done

[ "$faults" = 0 ] && echo "$saver: PE32 i386, Windows GUI, system DLLs only, its manifest; seven images beside it"
exit "$faults"
