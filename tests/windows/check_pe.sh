#!/usr/bin/env bash
# Checks that a file is a 32-bit x86 Windows GUI program whose imports are
# system DLLs only. Prints one line for each fault and exits 1 if any.
# Usage: check_pe.sh FILE
set -euo pipefail
file=$1
objdump=${LUMORA_MINGW_OBJDUMP:-i686-w64-mingw32-objdump}
allowed=" kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll msvcrt.dll "

faults=0
fault() {
  echo "$file: $1"
  faults=1
}

if ! dump=$("$objdump" -p "$file" 2>&1); then
  fault "objdump cannot read it: $(head -n 1 <<<"$dump")"
  exit 1
fi
format=$(sed -n -E 's/.*file format ([^[:space:]]+)$/\1/p' <<<"$dump" | head -n 1)
[ "$format" = pei-i386 ] || fault "file format is '$format', not pei-i386"
grep -Eq '^Magic[[:space:]]+010b' <<<"$dump" || fault "optional header is not PE32"
subsystem=$(sed -n -E 's/^Subsystem[[:space:]]+([0-9a-fA-F]+).*/\1/p' <<<"$dump" | head -n 1)
[ "$subsystem" = 00000002 ] || fault "subsystem is '$subsystem', not 00000002 (Windows GUI)"

dlls=$(sed -n -E 's/^[[:space:]]*DLL Name:[[:space:]]*([^[:space:]]+).*/\1/p' <<<"$dump")
[ -n "$dlls" ] || fault "has no import table"
for dll in $dlls; do
  case "$allowed" in
    *" ${dll,,} "*) ;;
    *) fault "imports $dll, which is not a system DLL" ;;
  esac
done
exit "$faults"
